#pragma once
#include "engine/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

// Plays nothing; keeps a record of every request so tests can assert what
// the game played ("play engine", "oneshot click", "stop beep", "master 0").
class HeadlessAudioBackend : public AudioBackend {
public:
    struct Event {
        std::string What;   // "play", "stop", "oneshot", "volume", "pitch", "master"
        uint32_t Source = 0;
        std::string Clip;
        float Value = 0.0f;
        bool Loop = false;
    };

    void PlaySource(uint32_t source, const AudioClipPtr& clip, float volume, float pitch, bool loop) override;
    void StopSource(uint32_t source) override;
    void SetSourceVolume(uint32_t source, float volume) override;
    void SetSourcePitch(uint32_t source, float pitch) override;
    void PlayOneShot(uint32_t source, const AudioClipPtr& clip, float volume) override;
    void SetMasterVolume(float volume) override;

    const std::vector<Event>& Events() const { return events_; }
    int CountOneShots(const std::string& clip) const;
    int CountPlays(const std::string& clip) const;
    int CountStops(uint32_t source) const;
    void Clear() { events_.clear(); }

private:
    void Record(Event e);
    std::vector<Event> events_;
};

} // namespace engine
