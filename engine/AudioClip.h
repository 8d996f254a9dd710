#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: a name, a length and, when made by the sound synthesiser, its
// samples (mono, signed 16-bit). The headless backend needs only the name
// and the length.
struct AudioClip {
    std::string Name;
    double LengthSeconds = 0.0;
    int SampleRate = 44100;
    std::vector<int16_t> Samples;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
