/*
 * Checks sound playback from the sample arithmetic up to a game window with a real SDL audio
 * device behind it. Clips are synthesised in memory, so no sound files are needed. Pitch stepping,
 * format conversion and limiting are tested as plain functions on small buffers, while channel and
 * volume rules run against an open backend that the fixture makes anew for each test. The later
 * tests pick SDL's driver through an environment variable, which the whole process shares: it has
 * to be set before the device is opened and changed back afterwards for the tests that follow.
 */
#include "engine/Runtime.h"
#include "frontend/GameWindow.h"
#include "frontend/LoopVoice.h"
#include "frontend/MixerAudioBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds a mono sine clip at about a quarter of full scale. The sample count is rate times
// seconds, 22050 * 0.5 = 11025 by default, so the stated length and the data agree.
engine::AudioClipPtr Tone(const std::string& name, int rate = 22050, double seconds = 0.5)
{
    auto c = std::make_shared<engine::AudioClip>();
    c->Name = name;
    c->SampleRate = rate;
    c->LengthSeconds = seconds;
    c->Samples.resize(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < c->Samples.size(); ++i)
        c->Samples[i] = static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.05));
    return c;
}

// The read position counts clip samples, not output frames, and moves by clip rate / device rate *
// pitch per frame. It carries over between fills, so each expected position builds on the one
// before.
TEST(LoopVoice, ReadsTheClipFasterAtHigherPitchAndWraps)
{
    std::vector<int16_t> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[static_cast<size_t>(i)] = static_cast<int16_t>(i * 100);
    frontend::LoopVoice voice(ramp, 22050, 44100, 2);
    std::vector<int16_t> out(100);
    voice.Fill(out.data(), 10);
    // Half a clip sample per output frame at pitch 1 (22050 into 44100), both channels alike.
    EXPECT_DOUBLE_EQ(voice.Position(), 5.0);
    // Index 2 is the left side of the second frame. It is read at position 0.5, midway between
    // ramp samples 0 and 100, so interpolation gives 50.
    EXPECT_EQ(out[2], 50);
    EXPECT_EQ(out[3], 50);
    voice.SetPitch(2.0f);
    // At pitch 2 the step is one clip sample per frame: ten frames move the position from 5 to 15.
    voice.Fill(out.data(), 10);
    EXPECT_DOUBLE_EQ(voice.Position(), 15.0);
    voice.SetPitch(4.0f);
    voice.Fill(out.data(), 50);
    EXPECT_DOUBLE_EQ(voice.Position(), 15.0);   // 100 samples on: once round the loop
    // A pitch that is not a number falls back to 1, since it would otherwise turn the read
    // position into NaN too.
    voice.SetPitch(std::nanf(""));
    EXPECT_FLOAT_EQ(voice.Pitch(), 1.0f);
}

TEST(MixerAudioBackend, ConvertsMonoToTheDeviceRateAndChannels)
{
    const std::vector<int16_t> mono = {0, 1000, 2000};
    const auto out = frontend::MixerAudioBackend::Convert(mono, 22050, 44100, 2);
    // Doubling the rate puts one frame between each pair of samples and ends on the last one: 0,
    // 500, 1000, 1500, 2000. Each value is written twice, so index 8 is the left side of the fifth
    // frame.
    ASSERT_EQ(out.size(), 10u);   // five frames of two channels
    EXPECT_EQ(out[2], 500);
    EXPECT_EQ(out[3], 500);
    EXPECT_EQ(out[8], 2000);
    EXPECT_TRUE(frontend::MixerAudioBackend::Convert({}, 22050, 44100, 2).empty());
}

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio.Open()) << (log.empty() ? "" : log.front()); }
    // Declared before the backend, whose callback writes here: members are built in order and
    // destroyed in reverse, so the log outlives its writer.
    std::vector<std::string> log;
    frontend::MixerAudioBackend audio{[this](const std::string& l) { log.push_back(l); }};
};

TEST_F(MixerAudioBackendTest, LoopsKeepTheirChannelPitchAndVolume)
{
    auto engineClip = Tone("engine");
    audio.PlaySource(1, engineClip, 0.5f, 1.2f, true);
    audio.PlaySource(2, Tone("music"), 1.0f, 1.0f, true);
    // The number is kept because ChannelOf answers -1 once the source stops, and the old channel
    // must still be checked for silence.
    const int ch = audio.ChannelOf(1);
    ASSERT_GE(ch, 0);
    EXPECT_LT(ch, frontend::MixerAudioBackend::LoopChannels);
    EXPECT_NE(audio.ChannelOf(2), ch);
    EXPECT_TRUE(audio.IsChannelPlaying(ch));
    EXPECT_FLOAT_EQ(audio.SourcePitch(1), 1.2f);
    audio.SetSourcePitch(1, 1.8f);
    EXPECT_FLOAT_EQ(audio.SourcePitch(1), 1.8f);

    // Channel volume is the source's times the master, under the headroom.
    auto mixer = [](float v) { return static_cast<int>(std::lround(v * frontend::MixerAudioBackend::Headroom * 128)); };
    EXPECT_EQ(audio.ChannelVolume(ch), mixer(0.5f));
    // The master applies to loops already playing: source 1 goes to 0.5 * 0.5 = 0.25 and source 2
    // to 1.0 * 0.5 = 0.5. A source volume set later is still multiplied by it.
    audio.SetMasterVolume(0.5f);
    EXPECT_EQ(audio.ChannelVolume(ch), mixer(0.25f));
    EXPECT_EQ(audio.ChannelVolume(audio.ChannelOf(2)), mixer(0.5f));
    audio.SetSourceVolume(1, 1.0f);
    EXPECT_EQ(audio.ChannelVolume(ch), mixer(0.5f));

    audio.StopSource(1);
    EXPECT_FALSE(audio.IsChannelPlaying(ch));
    EXPECT_EQ(audio.ChannelOf(1), -1);
    // Playing again after a stop finds a free looping channel.
    audio.PlaySource(1, engineClip, 1.0f, 1.0f, true);
    EXPECT_GE(audio.ChannelOf(1), 0);
}

TEST_F(MixerAudioBackendTest, OneShotsOverlapAndShareOneConvertedClip)
{
    // One second long, so the first shots are still sounding when the channels are counted.
    auto click = Tone("click", 44100, 1.0);
    for (int i = 0; i < 3; ++i)
        audio.PlayOneShot(5, click, 1.0f);
    int playing = 0;
    // One-shots use the channels after the looping ones, so this range leaves the loops out.
    for (int ch = frontend::MixerAudioBackend::LoopChannels; ch < frontend::MixerAudioBackend::ChannelCount; ++ch)
        playing += audio.IsChannelPlaying(ch);
    EXPECT_EQ(playing, 3);
    EXPECT_EQ(audio.CachedClips(), 1u);
    // More one-shots than channels: the oldest give way, nothing fails.
    for (int i = 0; i < 40; ++i)
        audio.PlayOneShot(5, click, 1.0f);
    EXPECT_TRUE(log.empty());
}

TEST(MixerAudioBackend, TheLimiterPassesQuietSoundAndBendsLoudSumsUnderFullScale)
{
    using B = frontend::MixerAudioBackend;
    // Half-scale channels brought back to full: a quiet sample doubles exactly.
    std::vector<int16_t> s = {0, 1000, -1000, 10000, -10000};
    B::SoftLimit(s.data(), s.size(), 2.0f);
    EXPECT_EQ(s, (std::vector<int16_t>{0, 2000, -2000, 20000, -20000}));
    // Past the knee it bends, keeps rising and never reaches full scale; the
    // two halves of the wave stay mirror images.
    int16_t last = 0;
    // With a gain of 2 these inputs ask for 24000 up to 65000, far past what 16 bits hold. Staying
    // below 2 * in from the first step shows that the bend has begun by 24000, while 20000 above
    // still passed unchanged.
    for (int in = 12000; in <= 32500; in += 500) {
        int16_t up = static_cast<int16_t>(in), down = static_cast<int16_t>(-in);
        B::SoftLimit(&up, 1, 2.0f);
        B::SoftLimit(&down, 1, 2.0f);
        EXPECT_GT(up, last) << in;
        EXPECT_LT(up, 32767) << in;
        EXPECT_LT(static_cast<float>(up), 2.0f * in) << in;
        EXPECT_EQ(down, -up) << in;
        last = up;
    }
}

// Two loud loops at full volume, recorded through SDL's disk driver: the
// sum is louder than one alone but never clipped.
TEST(MixerAudioBackendRecording, LoudSoundsTogetherAreLimitedNotClipped)
{
    // The process id keeps test processes running side by side from writing the same recording.
    const std::string file = testing::TempDir() + "bus_mix_" + std::to_string(::getpid()) + ".raw";
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        // The backend lives in its own block so that it is gone, and the recording finished,
        // before the file is read.
        frontend::MixerAudioBackend audio;
        ASSERT_TRUE(audio.Open());
        auto loud = [](const std::string& name, double step) {
            auto c = std::make_shared<engine::AudioClip>();
            c->Name = name;
            c->SampleRate = 44100;
            c->LengthSeconds = 0.5;
            c->Samples.resize(22050);
            for (size_t i = 0; i < c->Samples.size(); ++i)
                c->Samples[i] = static_cast<int16_t>(0.7 * 32767.0 * std::sin(static_cast<double>(i) * step));
            return engine::AudioClipPtr(c);
        };
        // Each loop peaks at 0.7 of full scale, so the plain sum could reach 1.4. Their different
        // steps let the peaks drift into line.
        audio.PlaySource(1, loud("engine", 0.031), 1.0f, 1.0f, true);
        audio.PlaySource(2, loud("horn", 0.047), 1.0f, 1.0f, true);
        SDL_Delay(400);
    }
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> pcm(44100 * 2);
    // Shrinks the buffer to the samples actually read, so the size check below measures the
    // recording and not the one second of stereo reserved.
    pcm.resize(std::fread(pcm.data(), 2, pcm.size(), f));
    std::fclose(f);
    std::remove(file.c_str());
    ASSERT_GT(pcm.size(), 4096u) << "the recording holds a few buffers";
    int peak = 0;
    for (int16_t v : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    // The 0.8 threshold lies above the 0.7 a single loop can reach, so passing it takes both
    // together.
    EXPECT_GT(peak, static_cast<int>(0.8 * 32767)) << "louder than either loop alone";
    EXPECT_LT(peak, 32767) << "but not clipped";
}

TEST(MixerAudioBackendNoDevice, StaysSilentAndSaysSoOnce)
{
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> log;
    frontend::MixerAudioBackend audio([&](const std::string& l) { log.push_back(l); });
    EXPECT_FALSE(audio.Open());
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // With no device these calls do nothing and add no log lines; the single message comes from
    // the failed Open.
    audio.PlaySource(1, Tone("engine"), 1.0f, 1.0f, true);
    audio.PlayOneShot(2, Tone("click"), 1.0f);
    audio.SetMasterVolume(0.2f);
    EXPECT_EQ(audio.ChannelOf(1), -1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("silent"), std::string::npos);
}

// The window opens the sound device on a thread of its own while it makes
// the GL context: once Open returns the device is open and the runtime plays
// through it, or the game is silent and says so once.
TEST(GameWindowSound, OpensWhileTheWindowIsMadeOrSaysOnceThatTheGamePlaysSilent)
{
    struct Case {
        const char* Driver;
        bool IsHeard;
    };
    const Case cases[] = {{"dummy", true}, {"no-such-driver", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Driver);
        // Copied into a string because the pointer from SDL_getenv may not survive the SDL_setenv
        // that follows.
        const std::string before = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
        SDL_setenv("SDL_AUDIODRIVER", c.Driver, 1);
        {
            frontend::WindowOptions options = frontend::WindowOptions::Offscreen(160, 90);
            options.IsAudioEnabled = true;
            frontend::GameWindow window(options);
            std::string error;
            // Open succeeds in both cases: a missing sound device costs the game its sound, not
            // its window.
            ASSERT_TRUE(window.Open(&error)) << error;
            EXPECT_EQ(window.Audio() != nullptr, c.IsHeard);
            EXPECT_TRUE(!window.Audio() || window.Audio()->IsOpen());
            engine::Runtime rt;
            // The runtime is made after the window has opened, so a sound failure can reach its
            // log only from here on.
            window.Attach(rt);
            const std::vector<std::string>& log = rt.Log().Lines();
            if (c.IsHeard) {
                EXPECT_EQ(&rt.Audio().Backend(), window.Audio());
                EXPECT_TRUE(log.empty());
            } else {
                ASSERT_EQ(log.size(), 1u);
                EXPECT_NE(log[0].find("playing silent"), std::string::npos);
            }
            // Detached while both still exist; the runtime, declared later, is destroyed before
            // the window.
            window.Detach(rt);
        }
        SDL_setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    }
}

} // namespace
