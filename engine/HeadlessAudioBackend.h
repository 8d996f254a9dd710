#pragma once
#include "engine/AudioBackend.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace engine {

// Plays nothing; keeps a record of the requests so tests can assert what
// the game played ("play engine", "oneshot click", "stop beep", "master 0").
//
// Pitch follows the engine's revs every frame, so it is not an event: only
// the latest pitch of each source is kept (Pitch). The event record keeps
// the latest MaxEvents requests; the play, one-shot and stop counts cover
// the whole run (or since Clear) whatever the record has dropped.
class HeadlessAudioBackend : public AudioBackend {
public:
    struct Event {
        std::string What;   // "play", "stop", "oneshot", "volume", "master"
        uint32_t Source = 0;
        std::string Clip;
        float Value = 0.0f;
        bool Loop = false;
    };
    static constexpr size_t MaxEvents = 50000;

    void PlaySource(uint32_t source, const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
    void StopSource(uint32_t source) override;
    void SetSourceVolume(uint32_t source, float volume) override;
    void SetSourcePitch(uint32_t source, float pitch) override;
    void PlayOneShot(uint32_t source, const AudioClipPtr& clip, float volume) override;
    void SetMasterVolume(float volume) override;

    const std::deque<Event>& Events() const { return events_; }
    int CountOneShots(const std::string& clip) const;
    int CountPlays(const std::string& clip) const;
    int CountStops(uint32_t source) const;
    // The pitch the source was last played or set at; 1 if never.
    float Pitch(uint32_t source) const;
    void Clear();

private:
    void Record(Event e);

    std::deque<Event> events_;
    std::unordered_map<std::string, int> plays_;
    std::unordered_map<std::string, int> oneShots_;
    std::unordered_map<uint32_t, int> stops_;
    std::unordered_map<uint32_t, float> pitches_;
};

} // namespace engine
