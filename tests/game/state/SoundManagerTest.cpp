/*
 * Checks that one stored setting decides whether the game is heard, that effects and the reverse
 * beep reach the audio backend, and that the generated clips are sound PCM data. UpdateSoundStatus
 * saves the setting and moves the master volume with it; StopSound and ResumeSound then mute and
 * unmute around a pause, and a resume follows the setting. StartSound fills in the manager's
 * fields before it runs the first frame. The clip test needs no runtime and calls the bank
 * directly.
 */
#include "StateFixture.h"

#include "engine/AudioSource.h"
#include "game/audio/SoundManager.h"
#include "scenes/SoundBank.h"

#include <algorithm>
#include <cstdlib>
#include <set>

using game::SoundManager;

class SoundManagerTest : public StateFixture {
protected:
    // A sound manager as the scene sets it up: effects on its first source,
    // the reverse beep on a looping source of its own.
    SoundManager& StartSound()
    {
        engine::SceneObject& object = Rt().CreateObject("SoundManager");
        auto& sound = object.AddComponent<SoundManager>();
        object.AddComponent<engine::AudioSource>();
        auto& beep = object.CreateChild("Beep").AddComponent<engine::AudioSource>(game::SoundBank::ReverseBeep(), true);
        // The manager gets a weak reference only; the child object owns the beep source.
        sound.BeepSound = engine::WeakRef<engine::AudioSource>::From(&beep);
        // The door is the one effect given a clip, which leaves the others free to show that a
        // missing clip is silent.
        sound.BusDoorOpen = game::SoundBank::BusDoorOpen();
        Rt().Frame(Dt);
        return sound;
    }
    float Master() { return Rt().Audio().GetMasterVolume(); }
};

TEST_F(SoundManagerTest, FirstStartIsOnAndStoresNothing)
{
    // Starting from 0.3 shows that start-up sets the volume itself; at 1.0 the check below could
    // pass without it.
    Rt().Audio().SetMasterVolume(0.3f);
    SoundManager& sound = StartSound();
    EXPECT_TRUE(sound.IsSoundOn);
    EXPECT_EQ(Master(), 1.0f);
    EXPECT_EQ(sound.GetSoundStatus(), 1);
    EXPECT_FALSE(Store().HasKey("SoundVolume"));
    EXPECT_EQ(SoundManager::Instance(), &sound);
}

TEST_F(SoundManagerTest, SoundOffSurvivesPausesAndRestarts)
{
    SoundManager& sound = StartSound();
    sound.UpdateSoundStatus(0);
    EXPECT_FALSE(sound.IsSoundOn);
    EXPECT_EQ(Master(), 0.0f);
    EXPECT_EQ(OpenFromDisk()->GetInt("SoundVolume", 1), 0) << "flushed at once";
    sound.StopSound();
    sound.ResumeSound();
    EXPECT_EQ(Master(), 0.0f) << "a resume never brings back sound the player switched off";

    // The first manager ends with its process, so only next may be used after this.
    Restart();
    SoundManager& next = StartSound();
    EXPECT_FALSE(next.IsSoundOn);
    EXPECT_EQ(Master(), 0.0f);
    // Here a resume comes without a pause before it, and must still respect the stored setting.
    next.ResumeSound();
    EXPECT_EQ(Master(), 0.0f);

    // Switched on again in the menu: now a pause mutes and a resume unmutes.
    next.UpdateSoundStatus(1);
    EXPECT_EQ(Master(), 1.0f);
    next.StopSound();
    EXPECT_EQ(Master(), 0.0f);
    next.ResumeSound();
    EXPECT_EQ(Master(), 1.0f);
}

TEST_F(SoundManagerTest, OnlyOneCountsAsOnEvenForStrayValues)
{
    // Each value differs from 0 and 1, so a plain test for non-zero would wrongly turn the sound
    // on.
    for (int stored : {5, -1, 2}) {
        SCOPED_TRACE(stored);
        FreshInstall();
        Store().SetInt("SoundVolume", stored);
        SoundManager& sound = StartSound();
        EXPECT_FALSE(sound.IsSoundOn);
        EXPECT_EQ(Master(), 0.0f);
        // Switching on first makes the next call a real change, so the silence checked below
        // cannot be left over from start-up.
        sound.UpdateSoundStatus(1);
        sound.UpdateSoundStatus(stored);
        EXPECT_FALSE(sound.IsSoundOn);
        EXPECT_EQ(Master(), 0.0f) << "the volume agrees with the setting";
    }
}

TEST_F(SoundManagerTest, EffectsAreOneShotsAndTheBeepIsASource)
{
    SoundManager& sound = StartSound();
    auto& audio = Rt().Audio().Headless();
    // Drops the events from start-up, so the total below counts this test's calls alone.
    audio.Clear();
    sound.PlayButtonClickSound();   // no click clip set: silent
    sound.PlayBusDoorOpenSound();
    sound.PlayBusDoorOpenSound();
    sound.PlayPickPassCity();       // no clip: nothing reaches the backend
    EXPECT_EQ(audio.CountOneShots("door"), 2) << "one-shots overlap rather than cut each other";
    EXPECT_EQ(audio.Events().size(), 2u);

    sound.PlayReverseBeep();
    EXPECT_TRUE(sound.BeepSound->IsPlaying());
    EXPECT_EQ(audio.CountPlays("reverse_beep"), 1);
    sound.StopReverseBeep();
    EXPECT_FALSE(sound.BeepSound->IsPlaying());
}

TEST(SoundBankTest, ClipsAreDeterministicPcmAndLoopsHaveNoSeam)
{
    using game::SoundBank;
    // A maker function is kept rather than a clip, because each clip is built twice to compare the
    // samples.
    struct Case {
        engine::AudioClipPtr (*make)();
        bool isLoop;
    };
    const Case cases[] = {
        {SoundBank::ButtonClick, false}, {SoundBank::BusDoorOpen, false},    {SoundBank::PickPassTerrain, false},
        {SoundBank::PickPassCity, false}, {SoundBank::DropPassTerrain, false}, {SoundBank::DropPassCity, false},
        {SoundBank::Success, false},     {SoundBank::Failure, false},        {SoundBank::Horn, false},
        {SoundBank::ReverseBeep, true},  {SoundBank::EngineLoop, true},      {SoundBank::Music, true},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        engine::AudioClipPtr clip = c.make();
        SCOPED_TRACE(clip->Name);
        names.insert(clip->Name);
        EXPECT_EQ(clip->SampleRate, 22050);
        // Asserted because front() and back() further down need a clip that is not empty.
        ASSERT_GT(clip->Samples.size(), 100u);
        // Length follows from the sample count: 11025 samples at 22050 per second last 0.5
        // seconds.
        EXPECT_DOUBLE_EQ(clip->LengthSeconds, clip->Samples.size() / 22050.0);
        EXPECT_EQ(c.make()->Samples, clip->Samples);
        int peak = 0;
        // The cast to int comes before abs, so even -32768 has a positive counterpart.
        for (int16_t s : clip->Samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 8000) << "audible";
        if (c.isLoop) {
            // Across the seam the wave moves no more than it does inside the clip.
            int largestStep = 0;
            for (size_t i = 1; i < clip->Samples.size(); ++i)
                largestStep = std::max(largestStep, std::abs(clip->Samples[i] - clip->Samples[i - 1]));
            // A loop jumps from its last sample to its first. For samples 0, 300, 500, 200 the
            // largest inner step is 300 and the jump is 200, so no click stands out.
            EXPECT_LE(std::abs(clip->Samples.front() - clip->Samples.back()), largestStep);
        }
    }
    // Twelve clips need twelve names, since the audio checks find sounds by clip name.
    EXPECT_EQ(names.size(), std::size(cases));
}
