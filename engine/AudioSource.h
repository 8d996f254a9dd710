#pragma once
#include "engine/AudioClip.h"
#include "engine/Component.h"

#include <cstdint>

namespace engine {

// A sound emitter on a scene object. Hiding the object silences it; showing
// it again resumes a looping sound that was playing.
class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip, bool loop = false, bool playOnCreate = false, float volume = 1.0f)
        : Clip(std::move(clip)), Loop(loop), PlayOnCreate(playOnCreate), volume_(volume) {}

    AudioClipPtr Clip;
    bool Loop = false;
    bool PlayOnCreate = false;

    void Play();
    void Stop();
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    bool IsPlaying() const;
    float GetVolume() const { return volume_; }
    void SetVolume(float volume);
    float GetPitch() const { return pitch_; }
    void SetPitch(float pitch);
    uint32_t SourceId() const { return id_; }

protected:
    void OnAttached() override;
    void OnHierarchyActiveChanged(bool active) override;
    void OnRemoved() override;

private:
    bool Audible() const;
    uint32_t id_ = 0;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool playing_ = false;
    bool startedOnCreate_ = false;
    double startedAt_ = 0.0;
};

} // namespace engine
