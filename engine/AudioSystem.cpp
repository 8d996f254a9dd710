/*
 * Keeps the master volume within 0..1 and repeats it to a newly set backend, so a swap preserves
 * it.
 */
#include "engine/AudioSystem.h"

#include <algorithm>

namespace engine {

void AudioSystem::SetMasterVolume(float volume)
{
    master_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->SetMasterVolume(master_);
}

void AudioSystem::SetBackend(AudioBackend* backend)
{
    backend_ = backend ? backend : headless_.get();
    backend_->SetMasterVolume(master_);
}

} // namespace engine
