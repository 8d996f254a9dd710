#pragma once
#include "engine/AudioBackend.h"
#include "engine/HeadlessAudioBackend.h"

#include <cstdint>
#include <memory>

namespace engine {

// The global listener: the master volume, and the backend every audio source
// speaks to. Starts with the headless backend; the front end swaps in its own.
class AudioSystem {
public:
    AudioSystem() : headless_(std::make_unique<HeadlessAudioBackend>()), backend_(headless_.get()) {}

    float GetMasterVolume() const { return master_; }
    void SetMasterVolume(float volume);

    AudioBackend& Backend() { return *backend_; }
    // Not owned; null puts the headless backend back.
    void SetBackend(AudioBackend* backend);
    HeadlessAudioBackend& Headless() { return *headless_; }

    uint32_t NewSourceId() { return ++lastSource_; }

private:
    std::unique_ptr<HeadlessAudioBackend> headless_;
    AudioBackend* backend_;
    float master_ = 1.0f;
    uint32_t lastSource_ = 0;
};

} // namespace engine
