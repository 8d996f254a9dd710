#include "scenes/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = SoundBank::SampleRate;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * Rate)); }

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A small fixed-seed generator, so the noisy sounds come out the same every time.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double Next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    uint32_t state_;
};

// A sine oscillator kept as a turning unit vector: two multiply-adds a
// sample instead of a sine call, which keeps the whole bank quick to make.
class Phasor {
public:
    Phasor(double hz, double phase = 0.0)
        : re_(std::cos(phase)), im_(std::sin(phase)), stepRe_(std::cos(2.0 * Pi * hz / Rate)),
          stepIm_(std::sin(2.0 * Pi * hz / Rate))
    {
    }
    // The current value, then one sample on.
    double Next()
    {
        const double value = im_;
        const double re = re_ * stepRe_ - im_ * stepIm_;
        im_ = re_ * stepIm_ + im_ * stepRe_;
        re_ = re;
        return value;
    }

private:
    double re_;
    double im_;
    double stepRe_;
    double stepIm_;
};

// An exponential fall, one multiplication a sample.
class Decay {
public:
    explicit Decay(double perSecond) : value_(1.0), factor_(std::exp(-perSecond / Rate)) {}
    double Next()
    {
        const double v = value_;
        value_ *= factor_;
        return v;
    }

private:
    double value_;
    double factor_;
};

// A mixing buffer. With wrap set, whatever runs past the end continues at the
// start, which makes a loop seamless even with ringing tails.
class Mix {
public:
    Mix(double seconds, bool wrap) : data_(static_cast<size_t>(Samples(seconds)), 0.0), wrap_(wrap) {}

    void Add(int index, double value)
    {
        const int size = static_cast<int>(data_.size());
        if (wrap_) {
            while (index >= size)
                index -= size;
            while (index < 0)
                index += size;
        } else if (index < 0 || index >= size) {
            return;
        }
        data_[static_cast<size_t>(index)] += value;
    }

    // A struck tone: a fundamental and a few partials, each decaying on its own.
    void Bell(double at, double hz, double seconds, double gain)
    {
        const int start = Samples(at);
        const int count = Samples(seconds);
        Phasor p1(hz), p2(hz * 2.0), p3(hz * 3.01);
        Decay d1(4.0 / seconds), d2(7.2 / seconds), d3(12.0 / seconds);
        for (int i = 0; i < count; ++i) {
            const double attack = std::min(1.0, i / (0.004 * Rate));
            const double v = d1.Next() * p1.Next() + 0.35 * d2.Next() * p2.Next() + 0.12 * d3.Next() * p3.Next();
            Add(start + i, gain * attack * v);
        }
    }

    // A soft held tone (a few odd harmonics, like a mellow triangle) with an
    // attack and a release, for pads and tunes.
    void Tone(double at, double hz, double seconds, double gain, double attack, double release)
    {
        const int start = Samples(at);
        const int count = Samples(seconds);
        Phasor p1(hz), p3(hz * 3.0), p5(hz * 5.0);
        const double rise = 1.0 / (attack * Rate);
        const double fall = 1.0 / (release * Rate);
        for (int i = 0; i < count; ++i) {
            double env = i * rise;
            const double tail = (count - i) * fall;
            if (tail < env)
                env = tail;
            if (env > 1.0)
                env = 1.0;
            const double v = p1.Next() + p3.Next() * (1.0 / 9.0) - p5.Next() * (1.0 / 25.0);
            Add(start + i, gain * env * v);
        }
    }

    // A plucked tone: quick attack, exponential fall.
    void Pluck(double at, double hz, double seconds, double gain, double brightness)
    {
        const int start = Samples(at);
        const int count = Samples(seconds);
        Phasor p1(hz), p2(hz * 2.0);
        Decay body(5.0 / seconds), shine(12.0);
        for (int i = 0; i < count; ++i) {
            const double env = std::min(1.0, i / (0.003 * Rate)) * body.Next();
            const double v = p1.Next() + brightness * p2.Next() * shine.Next();
            Add(start + i, gain * env * v);
        }
    }

    size_t Size() const { return data_.size(); }
    double& operator[](size_t i) { return data_[i]; }

    // Scales to a common loudness and converts to 16-bit samples.
    engine::AudioClipPtr Finish(const std::string& name, double peakLevel = 0.8) const
    {
        double peak = 0.0;
        for (double v : data_)
            peak = std::max(peak, std::abs(v));
        const double scale = peak > 0.0 ? peakLevel / peak : 0.0;
        auto clip = std::make_shared<engine::AudioClip>();
        clip->Name = name;
        clip->SampleRate = SoundBank::SampleRate;
        clip->Samples.reserve(data_.size());
        for (double v : data_)
            clip->Samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v * scale, -1.0, 1.0) * 32767.0)));
        clip->LengthSeconds = static_cast<double>(data_.size()) / Rate;
        return clip;
    }

private:
    std::vector<double> data_;
    bool wrap_;
};

engine::AudioClipPtr Chime(const std::string& name, const std::vector<int>& notes, double step, double ring)
{
    Mix mix(step * static_cast<double>(notes.size() - 1) + ring, false);
    for (size_t i = 0; i < notes.size(); ++i)
        mix.Bell(step * static_cast<double>(i), NoteHz(notes[i]), ring, 0.6);
    return mix.Finish(name, 0.7);
}

} // namespace

engine::AudioClipPtr SoundBank::ButtonClick()
{
    Mix mix(0.06, false);
    Noise noise(11);
    for (size_t i = 0; i < mix.Size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double tick = noise.Next() * std::exp(-t / 0.0015);
        const double blip = std::sin(2.0 * Pi * 1800.0 * t) * std::exp(-t / 0.012);
        mix[i] = 0.5 * tick + blip;
    }
    return mix.Finish("click", 0.6);
}

engine::AudioClipPtr SoundBank::BusDoorOpen()
{
    // A pneumatic hiss that swells and fades, then the door's thud at the stop.
    Mix mix(1.2, false);
    Noise noise(23);
    double previous = 0.0;
    double smooth = 0.0;
    for (size_t i = 0; i < mix.Size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double white = noise.Next();
        const double bright = white - previous;   // tilts the noise towards a hiss
        previous = white;
        smooth += 0.25 * (bright - smooth);
        const double hissEnv = std::min(1.0, t / 0.06) * std::exp(-t * 2.2);
        double v = 0.6 * smooth * hissEnv;
        if (t > 0.85) {
            const double u = t - 0.85;
            v += std::sin(2.0 * Pi * 85.0 * u) * std::exp(-u / 0.07) * std::min(1.0, u / 0.002);
        }
        mix[i] = v;
    }
    return mix.Finish("door", 0.75);
}

engine::AudioClipPtr SoundBank::PickPassTerrain() { return Chime("pick_terrain", {79, 84}, 0.22, 0.8); }

engine::AudioClipPtr SoundBank::PickPassCity() { return Chime("pick_city", {84, 88, 91}, 0.16, 0.7); }

engine::AudioClipPtr SoundBank::DropPassTerrain() { return Chime("drop_terrain", {84, 79}, 0.22, 0.8); }

engine::AudioClipPtr SoundBank::DropPassCity() { return Chime("drop_city", {91, 88, 84}, 0.16, 0.7); }

engine::AudioClipPtr SoundBank::Success()
{
    Mix mix(1.7, false);
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        mix.Tone(0.12 * i, NoteHz(notes[i]), 0.3, 0.5, 0.01, 0.1);
    mix.Tone(0.36, NoteHz(84), 1.3, 0.55, 0.01, 0.9);
    mix.Tone(0.36, NoteHz(76), 1.3, 0.3, 0.01, 0.9);
    mix.Tone(0.36, NoteHz(79), 1.3, 0.3, 0.01, 0.9);
    return mix.Finish("success");
}

engine::AudioClipPtr SoundBank::Failure()
{
    Mix mix(1.5, false);
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        mix.Tone(0.25 * i, NoteHz(notes[i]), 0.28, 0.5, 0.01, 0.08);
    // The last note sags a little as it fades.
    const int start = Samples(0.75);
    const int count = Samples(0.75);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = i / Rate;
        const double hz = NoteHz(64) * (1.0 - 0.03 * t) * (1.0 + 0.006 * std::sin(2.0 * Pi * 5.0 * t));
        phase += 2.0 * Pi * hz / Rate;
        const double env = std::min(1.0, t / 0.01) * std::min(1.0, (0.75 - t) / 0.4);
        mix.Add(start + i, 0.5 * env * (std::sin(phase) + std::sin(3.0 * phase) / 9.0));
    }
    return mix.Finish("failure");
}

engine::AudioClipPtr SoundBank::Horn()
{
    // Two reedy tones a fourth apart, like a bus's twin horn.
    Mix mix(0.9, false);
    std::vector<Phasor> partials;
    std::vector<double> levels;
    for (double hz : {370.0, 494.0})
        for (int h = 1; h <= 6; ++h) {
            partials.emplace_back(hz * h);
            levels.push_back(1.0 / (h * 1.3));
        }
    for (size_t i = 0; i < mix.Size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double env = std::min({1.0, t / 0.02, (0.9 - t) / 0.06});
        double v = 0.0;
        for (size_t k = 0; k < partials.size(); ++k)
            v += levels[k] * partials[k].Next();
        mix[i] = std::max(0.0, env) * v;
    }
    return mix.Finish("horn", 0.7);
}

engine::AudioClipPtr SoundBank::ReverseBeep()
{
    // 0.4 s of 1 kHz (a whole number of cycles) with soft edges, then quiet:
    // one period of the loop.
    Mix mix(1.0, false);
    const int on = Samples(0.4);
    const double ramp = 0.005;
    for (int i = 0; i < on; ++i) {
        const double t = i / Rate;
        const double env = std::min({1.0, t / ramp, (0.4 - t) / ramp});
        mix[static_cast<size_t>(i)] = std::max(0.0, env) * std::sin(2.0 * Pi * 1000.0 * t);
    }
    return mix.Finish("reverse_beep", 0.6);
}

engine::AudioClipPtr SoundBank::EngineLoop()
{
    // Every component repeats a whole number of times in the clip's 0.5 s, so
    // the loop has no seam. 40 Hz firing with falling harmonics and a slow
    // 2 Hz sway; the play scene raises the pitch with the revs.
    constexpr double Length = 0.5;
    Mix mix(Length, true);
    const double base = 40.0;
    std::vector<Phasor> harmonics;
    std::vector<double> levels;
    for (int h = 1; h <= 12; ++h) {
        harmonics.emplace_back(base * h, 0.7 * h);
        levels.push_back(1.0 / (1.0 + 0.6 * h) * (h % 2 == 0 ? 1.0 : 0.7));
    }
    Phasor firing(80.0), sway(2.0), rumble(20.0);
    for (size_t i = 0; i < mix.Size(); ++i) {
        double v = 0.0;
        for (size_t k = 0; k < harmonics.size(); ++k)
            v += levels[k] * harmonics[k].Next();
        mix[i] = v * (0.75 + 0.25 * firing.Next()) * (1.0 + 0.08 * sway.Next()) + 0.3 * rumble.Next();
    }
    return mix.Finish("engine_loop", 0.7);
}

engine::AudioClipPtr SoundBank::Music()
{
    // Four bars at 100 beats a minute over C, G, Am, F: a soft pad, a plucked
    // bass on beats one and three and a gentle arpeggio. Tails that run past
    // the end ring on at the start, so the repeat is seamless.
    constexpr double Beat = 0.6;
    constexpr int Bars = 4;
    Mix mix(Beat * 4 * Bars, true);
    const int chords[Bars][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const int arpOrder[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int bar = 0; bar < Bars; ++bar) {
        const double barStart = bar * 4 * Beat;
        for (int note : chords[bar])
            mix.Tone(barStart, NoteHz(note), 4 * Beat + 0.3, 0.12, 0.35, 0.6);
        for (int beat : {0, 2})
            mix.Pluck(barStart + beat * Beat, NoteHz(chords[bar][0] - 12), 1.1, 0.35, 0.4);
        for (int step = 0; step < 8; ++step)
            mix.Pluck(barStart + step * Beat / 2, NoteHz(chords[bar][arpOrder[step]] + 12), 0.45,
                      step == 0 ? 0.16 : 0.11, 0.2);
    }
    return mix.Finish("music", 0.6);
}

} // namespace game
