#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

namespace frontend {

// A looping sound whose pitch can change while it plays (the engine note
// rising with the revs). SDL_mixer cannot change a chunk's speed, so the
// voice's channel plays silence and this fills the channel's buffer itself
// from a channel effect, reading the clip at `pitch` samples per output
// sample with linear interpolation. Pitch is set from the game thread and
// read on the audio thread, hence atomic.
class LoopVoice {
public:
    // Mono samples at clipRate; output at deviceRate with `channels` interleaved.
    LoopVoice(std::vector<int16_t> samples, int clipRate, int deviceRate, int channels);

    void SetPitch(float pitch);
    float Pitch() const { return pitch_.load(std::memory_order_relaxed); }
    // Writes frames of interleaved signed 16-bit output, replacing what is there.
    void Fill(int16_t* out, int frames);
    double Position() const { return position_; }
    int Channels() const { return channels_; }

private:
    std::vector<int16_t> samples_;
    double step_ = 1.0;   // clip samples per output frame at pitch 1
    int channels_ = 2;
    double position_ = 0.0;
    std::atomic<float> pitch_{1.0f};
};

} // namespace frontend
