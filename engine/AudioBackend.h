#pragma once
#include "engine/AudioClip.h"

#include <cstdint>

namespace engine {

// What actually makes sound. The front end supplies a mixer-backed one;
// tests use the headless one, which records what it was asked to play.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void PlaySource(uint32_t source, const AudioClipPtr& clip, float volume, float pitch, bool loop) = 0;
    virtual void StopSource(uint32_t source) = 0;
    virtual void SetSourceVolume(uint32_t source, float volume) = 0;
    virtual void SetSourcePitch(uint32_t source, float pitch) = 0;
    virtual void PlayOneShot(uint32_t source, const AudioClipPtr& clip, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
};

} // namespace engine
