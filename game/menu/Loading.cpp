/*
 * Runs the loading scene as one timed routine: panel up, a pause, the ad step, the music volume, a
 * second pause, then the menu scene.
 */
#include "game/menu/Loading.h"

#include "engine/AudioSource.h"
#include "engine/Runtime.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/state/GameManager.h"

namespace game {

namespace {

constexpr float MenuMusicVolume = 0.5f;

} // namespace

void Loading::OnFirstFrame()
{
    // The routine waits in game time, so a time scale left at 0 would hold it at its first wait.
    GetRuntime().Clock().SetTimeScale(1.0);
    StartRoutine(LoadingMain());
}

engine::Routine Loading::LoadingMain()
{
    if (LoadingPanel)
        LoadingPanel->SetActive(true);
    co_await engine::WaitGameSeconds(1.0);

    AdsManager* ads = AdsManager::Instance();
    GameManager* gm = GameManager::Instance();
    if (ads && gm) {
        if (gm->IsGameFirstLoop) {
            // The first pass of the process goes to the menu without an interstitial.
            gm->IsGameFirstLoop = false;
            ads->ShowBanner(0);
        } else {
            ads->ShowInterstitial();
            // The manager is fetched anew at every check, and a missing one ends the wait instead
            // of blocking the way to the menu.
            co_await engine::WaitUntil([] {
                AdsManager* current = AdsManager::Instance();
                return !current || current->MoveOnAfterAd();
            });
            if (AdsManager* current = AdsManager::Instance())
                current->ShowBanner(0);
        }
    }

    if (SoundManager* sound = SoundManager::Instance())
        if (engine::AudioSource* music = sound->backgroundLoop.Get())
            music->SetVolume(MenuMusicVolume);
    co_await engine::WaitGameSeconds(3.0);
    GetRuntime().Scenes().Load("MainMenu");
}

} // namespace game
