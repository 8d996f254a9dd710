/*
 * Plays a clip as an endless loop, resampled to the device's rate and the current pitch; position_
 * carries over between Fill calls, so the sound runs on without a break.
 */
#include "frontend/LoopVoice.h"

#include <algorithm>
#include <cmath>

namespace frontend {

LoopVoice::LoopVoice(std::vector<int16_t> samples, int clipRate, int deviceRate, int channels)
    : samples_(std::move(samples)), step_(deviceRate > 0 ? static_cast<double>(clipRate) / deviceRate : 1.0),
      channels_(std::max(channels, 1))
{
}

void LoopVoice::SetPitch(float pitch)
{
    // The engine note stays within sensible bounds whatever the gearbox asks.
    pitch_.store(std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.1f, 4.0f), std::memory_order_relaxed);
}

void LoopVoice::Fill(int16_t* out, int frames)
{
    const size_t n = samples_.size();
    if (n == 0) {
        std::fill(out, out + static_cast<size_t>(frames) * channels_, int16_t{0});
        return;
    }
    // Pitch is read once per call, so a change is heard from the next Fill. A 22050 Hz clip on a
    // 44100 Hz device steps 0.5 at pitch 1.
    const double step = step_ * Pitch();
    const double length = static_cast<double>(n);
    for (int f = 0; f < frames; ++f) {
        const size_t i = static_cast<size_t>(position_);
        const double frac = position_ - static_cast<double>(i);
        // The last sample blends into the first, which closes the loop.
        const double a = samples_[i % n], b = samples_[(i + 1) % n];
        const int16_t s = static_cast<int16_t>(std::lround(a + (b - a) * frac));
        for (int c = 0; c < channels_; ++c)
            out[static_cast<size_t>(f) * channels_ + c] = s;
        position_ += step;
        // fmod also copes with a step longer than the clip.
        if (position_ >= length)
            position_ = std::fmod(position_, length);
    }
}

} // namespace frontend
