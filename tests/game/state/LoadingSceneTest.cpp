/*
 * Loads the game's real loading scene and checks which managers it brings up, then loads it again
 * to show that the first managers stay in charge. StartGame registers the scenes, loads the first
 * one and runs three frames, each after the ad network has gone idle, so pending network events
 * are handled before a test looks. The second test takes snapshots of the store, the ad requests
 * and the music starts, leaves for a bare menu scene, comes back and compares.
 */
#include "StateFixture.h"

#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/state/GameManager.h"
#include "scenes/LoadingScene.h"

#include <vector>

namespace {

// Values are written without quotes, so this text does not tell the integer 100 from the text 100.
std::vector<std::string> Keys(const platform::SqliteSettingsStore& store)
{
    std::vector<std::string> out;
    for (const auto& e : store.AllEntries())
        out.push_back(e.Key + "=" + (e.IsInt ? std::to_string(e.IntValue) : e.TextValue));
    return out;
}

// Only root objects are looked at, so a manager placed on a child object would not be counted.
template <class T>
int CountOf(engine::Runtime& rt)
{
    int n = 0;
    for (engine::SceneObject* root : rt.Roots())
        n += root->GetComponent<T>() ? 1 : 0;
    return n;
}

} // namespace

class LoadingSceneTest : public StateFixture {
protected:
    void StartGame()
    {
        Rt().Scenes().Register("Loading", game::BuildLoadingScene);
        // The menu is one bare object, so leaving the loading scene adds no writes or sounds from
        // a real menu.
        Rt().Scenes().Register("MainMenu", [](engine::Runtime& r) { r.CreateObject("Menu"); });
        Rt().Scenes().LoadNow("Loading");
        RunFrames(3);
    }
};

TEST_F(LoadingSceneTest, FirstLoadStartsEveryManagerOnAFreshInstall)
{
    StartGame();
    // Gdpr is the one key beyond those GameManager stores on its own. The default sound setting is
    // not stored, so SoundVolume is absent.
    const std::vector<std::string> expected{
        "CityLevel1IsLocked=0", "Curreny=100",           "GameStartCount=1",   "Gdpr=ShowRelevant",
        "IsLocalCurrencySet=No", "Level1IsLocked=0",     "LocalCurrencyOne=USD 01", "LocalCurrencyThree=USD 05",
        "LocalCurrencyTwo=USD 02", "OffLevel1IsLocked=0",
    };
    EXPECT_EQ(Keys(Store()), expected);

    game::SoundManager* sound = game::SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsSoundOn);
    ASSERT_TRUE(sound->backgroundLoop);
    EXPECT_TRUE(sound->backgroundLoop->IsPlaying()) << "the music starts by itself";
    EXPECT_TRUE(sound->backgroundLoop->Loop);
    EXPECT_FALSE(sound->BeepSound->IsPlaying());
    EXPECT_TRUE(sound->BeepSound->Loop);
    sound->PlayButtonClickSound();
    EXPECT_EQ(Rt().Audio().Headless().CountOneShots("click"), 1);

    game::AdsManager* ads = game::AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    auto banners = network_->Banners();
    // Asserted because banners[0] is read next.
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].Position, platform::AdPosition::Bottom);
    EXPECT_EQ(banners[0].Size, platform::AdSize::Banner);
    ASSERT_TRUE(ads->AdMayAppearPanel);
    EXPECT_FALSE(ads->AdMayAppearPanel->IsActiveSelf());
    // The panel has to outlive the loading scene, since the ads manager that points to it does
    // too.
    EXPECT_TRUE(Rt().SurvivesLoads(*ads->AdMayAppearPanel));
    EXPECT_NE(Rt().FindByPath("LoadingCanvas/LoadingPanel"), nullptr);
}

TEST_F(LoadingSceneTest, LoadingAgainKeepsTheFirstManagersAndWritesNothing)
{
    StartGame();
    game::GameManager* gm = game::GameManager::Instance();
    game::SoundManager* sound = game::SoundManager::Instance();
    game::AdsManager* ads = game::AdsManager::Instance();
    auto* music = sound->backgroundLoop.Get();
    // Each value is moved away from its start-up state, so a second start-up would show as a
    // reset.
    gm->IsGameFirstLoop = false;
    gm->IsCityMode = true;
    gm->SelectedCityLevel = gm->CityLevelsDataList[0];
    gm->Currency = 250;
    sound->UpdateSoundStatus(0);
    ads->ShowBanner(0);
    // The snapshots come after the sound and banner calls above, whose own writes and requests
    // must not be counted against the second load.
    const auto stored = Keys(Store());
    const auto requests = network_->Requests().size();
    const int musicPlays = Rt().Audio().Headless().CountPlays("music");

    Rt().Scenes().Load("MainMenu");
    Settle();
    // The canvas being gone proves that the loading scene was really unloaded, so the next load
    // builds everything again.
    ASSERT_EQ(Rt().FindRoot("LoadingCanvas"), nullptr);
    Rt().Scenes().Load("Loading");
    RunFrames(3);

    EXPECT_EQ(CountOf<game::GameManager>(Rt()), 1);
    EXPECT_EQ(CountOf<game::SoundManager>(Rt()), 1);
    EXPECT_EQ(CountOf<game::AdsManager>(Rt()), 1);
    EXPECT_EQ(game::GameManager::Instance(), gm);
    EXPECT_EQ(game::SoundManager::Instance(), sound);
    EXPECT_EQ(game::AdsManager::Instance(), ads);
    EXPECT_FALSE(gm->IsGameFirstLoop);
    EXPECT_TRUE(gm->IsCityMode);
    EXPECT_EQ(gm->SelectedCityLevel, gm->CityLevelsDataList[0]);
    EXPECT_EQ(gm->Currency, 250);
    EXPECT_FALSE(sound->IsSoundOn);
    EXPECT_EQ(Rt().Audio().GetMasterVolume(), 0.0f);
    // The same source object must still be held, not an equal one from the copy.
    EXPECT_EQ(sound->backgroundLoop.Get(), music);
    EXPECT_EQ(Rt().Audio().Headless().CountPlays("music"), musicPlays) << "the copy's music never starts";
    EXPECT_EQ(Keys(Store()), stored);
    EXPECT_EQ(network_->Requests().size(), requests) << "the copy asks the network for nothing";
    EXPECT_TRUE(network_->Banners()[0].IsVisible);
    EXPECT_EQ(Rt().Log().Count("GameManager start-up"), 1);
}
