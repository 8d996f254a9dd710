/*
 * Applies one stored setting to the master volume and plays effects from a single manager that
 * survives scene loads. Instance or OnCreate records it, whichever comes first, and a later
 * duplicate destroys its own object. In the first frame the recorded manager reads the setting
 * into IsSoundOn, which StopSound and ResumeSound then consult. UpdateSoundStatus changes the
 * setting, the flag and the volume together.
 */
#include "game/audio/SoundManager.h"

#include "engine/Runtime.h"
#include "game/state/GameUtils.h"

namespace game {

engine::WeakRef<SoundManager> SoundManager::_instance;

SoundManager* SoundManager::Instance()
{
    if (SoundManager* recorded = _instance.Get())
        return recorded;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt)
        return nullptr;
    // Covers a caller that asks before any manager has been recorded. If the one found runs
    // OnCreate afterwards, it sees itself in the record and changes nothing.
    SoundManager* found = rt->FindFirst<SoundManager>();
    if (!found)
        return nullptr;
    _instance = engine::WeakRef<SoundManager>::From(found);
    rt->KeepAcrossLoads(found->Owner());
    return found;
}

void SoundManager::OnCreate()
{
    SoundManager* recorded = _instance.Get();
    if (!recorded) {
        _instance = engine::WeakRef<SoundManager>::From(this);
        GetRuntime().KeepAcrossLoads(Owner());
        return;
    }
    if (recorded != this) {
        // Should the first frame still reach this object before it is gone, the flag keeps it from
        // touching the volume.
        isDuplicate_ = true;
        GetRuntime().Destroy(Owner());
    }
}

void SoundManager::OnFirstFrame()
{
    if (!isDuplicate_)
        CheckSoundStatus();
}

void SoundManager::CheckSoundStatus()
{
    IsSoundOn = GetSoundStatus() == 1;
    GetRuntime().Audio().SetMasterVolume(IsSoundOn ? 1.0f : 0.0f);
}

int SoundManager::GetSoundStatus() { return settings_.GetInt(GameUtils::SOUND_VOLUME, 1); }

void SoundManager::UpdateSoundStatus(int value)
{
    settings_.SetInt(GameUtils::SOUND_VOLUME, value);
    // Only 1 counts as on, so the volume follows the same test: a stray value
    // must not leave sound audible while the setting reads off.
    IsSoundOn = value == 1;
    GetRuntime().Audio().SetMasterVolume(IsSoundOn ? 1.0f : 0.0f);
    settings_.Save();
}

void SoundManager::StopSound()
{
    // IsSoundOn is left as it is, so ResumeSound can tell a temporary mute from the player's own
    // choice of off.
    if (IsSoundOn)
        GetRuntime().Audio().SetMasterVolume(0.0f);
}

void SoundManager::ResumeSound()
{
    if (IsSoundOn)
        GetRuntime().Audio().SetMasterVolume(1.0f);
}

void SoundManager::PlayOnce(const engine::AudioClipPtr& clip)
{
    if (auto* source = Owner().GetComponent<engine::AudioSource>())
        source->PlayOneShot(clip);
}

void SoundManager::PlayButtonClickSound()
{
    if (buttonClick)
        PlayOnce(buttonClick);
}

void SoundManager::PlayPickPassTerrain() { PlayOnce(PickPassTerrainAudio); }

void SoundManager::PlayPickPassCity() { PlayOnce(PickPassCityAudio); }

void SoundManager::PlayDropPassTerrain() { PlayOnce(DropPassTerrainAudio); }

void SoundManager::PlayDropPassCity() { PlayOnce(DropPassCityAudio); }

void SoundManager::PlayBusDoorOpenSound() { PlayOnce(BusDoorOpen); }

void SoundManager::PlaySuccess() { PlayOnce(success); }

void SoundManager::PlayFailure() { PlayOnce(failure); }

void SoundManager::PlayReverseBeep()
{
    if (engine::AudioSource* beep = BeepSound.Get()) {
        // Stopping first makes a repeated call start the beep afresh instead of carrying on with
        // the one in progress.
        beep->Stop();
        beep->Play();
    }
}

void SoundManager::StopReverseBeep()
{
    if (engine::AudioSource* beep = BeepSound.Get())
        beep->Stop();
}

} // namespace game
