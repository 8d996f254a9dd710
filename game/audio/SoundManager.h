#pragma once
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "game/state/SettingsAccess.h"

namespace game {

// Plays the game's sound effects, holds the music source and applies the
// player's sound setting through the master volume (off means volume 0, the
// sources keep playing). One per process, kept across scene loads.
class SoundManager : public engine::Behaviour {
public:
    // Set up with the scene; the music plays by itself and only its volume
    // is changed by the scenes. Handles, because the manager outlives scenes.
    engine::WeakRef<engine::AudioSource> backgroundLoop;
    engine::WeakRef<engine::AudioSource> BeepSound;
    engine::AudioClipPtr buttonClick;
    engine::AudioClipPtr BusDoorOpen;
    engine::AudioClipPtr PickPassTerrainAudio;
    engine::AudioClipPtr PickPassCityAudio;
    engine::AudioClipPtr DropPassTerrainAudio;
    engine::AudioClipPtr DropPassCityAudio;
    engine::AudioClipPtr failure;
    engine::AudioClipPtr success;
    bool IsSoundOn = false;

    // The first sound manager of the process (looked up and kept across
    // loads when none is recorded yet); null when none exists.
    static SoundManager* Instance();

    // The stored "SoundVolume", 1 when absent.
    int GetSoundStatus();
    // 1 = on, anything else = off; stored and flushed.
    void UpdateSoundStatus(int value);
    // Mute and unmute around pauses and level endings; nothing while the
    // player has sound off, so a resume never brings it back.
    void StopSound();
    void ResumeSound();

    void PlayButtonClickSound();
    void PlayPickPassTerrain();
    void PlayPickPassCity();
    void PlayDropPassTerrain();
    void PlayDropPassCity();
    void PlayBusDoorOpenSound();
    void PlaySuccess();
    void PlayFailure();
    void PlayReverseBeep();
    void StopReverseBeep();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void CheckSoundStatus();
    // One-shots go through the first audio source of this object, so they
    // overlap freely and never cut the music.
    void PlayOnce(const engine::AudioClipPtr& clip);

    static engine::WeakRef<SoundManager> _instance;
    SettingsAccess settings_{*this, "SoundManager"};
    bool isDuplicate_ = false;
};

} // namespace game
