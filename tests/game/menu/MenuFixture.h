/*
 * Builds small stand-alone versions of the loading and menu scenes in code and gives the menu
 * tests helpers to launch, open and inspect them. StartProcess registers the scene builders with
 * the runtime; Launch then builds the managers, and OpenMenu builds the menu on top of them. The
 * builders record in `menu_` what they made, so its pointers are usable only after the menu was
 * opened and while its scene is loaded. Objects start in the state opposite to what many tests
 * look for, so that a change can be put down to the game's code.
 */
#pragma once
#include "../state/StateFixture.h"

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/ads/CPPopUpAd.h"
#include "game/audio/SoundManager.h"
#include "game/menu/Loading.h"
#include "game/menu/MainMenu.h"
#include "game/state/GameManager.h"

#include <memory>
#include <string>
#include <vector>

// The game from the loading scene to the menu, with scenes built here the
// way the scene builders build them: "Loading" holds the one-per-process
// managers (and, when asked, the loading controller with its panel), and
// "MainMenu" is a small menu with every field the controller needs, its
// level buttons locked and its panels, notices and glows hidden. "GamePlay"
// and "Elsewhere" are empty scenes to leave the menu for.
class MenuFixture : public StateFixture {
protected:
    static constexpr int LevelsPerMode = 15;

    // What the last build of "MainMenu" made.
    struct MenuScene {
        // Plain pointers to objects that the scene owns; they are not cleared when the menu is
        // unloaded.
        game::MainMenu* Menu = nullptr;
        game::CPPopUpAd* PopUp = nullptr;
        // The first index is the mode: 0 green, 1 snow, 2 city. Level n of a mode is at n - 1.
        std::vector<engine::SceneObject*> Buttons[3];
        std::vector<engine::SceneObject*> Glows[3];
    };

    void StartProcess() override
    {
        StateFixture::StartProcess();
        auto& scenes = Rt().Scenes();
        // The builders capture the fixture and read its flags when a scene is built, not when it
        // is registered, so a test may still change a flag after the process has started.
        scenes.Register("Loading", [this](engine::Runtime& r) { BuildLoading(r); });
        scenes.Register("MainMenu", [this](engine::Runtime& r) { BuildMenu(r); });
        scenes.Register("GamePlay", [](engine::Runtime& r) { r.CreateObject("Play"); });
        scenes.Register("Elsewhere", [](engine::Runtime& r) { r.CreateObject("Other"); });
    }

    // Starts the process on "Loading" and lets the managers start up.
    void Launch()
    {
        Rt().Scenes().LoadNow("Loading");
        RunFrames(2);
    }
    // Launches (when not yet done) and opens the menu; its controller is
    // created at the end of the frame.
    game::MainMenu& OpenMenu()
    {
        // Values that the managers read at their start have to be stored before the first call,
        // since this is where they may be created. With a manager already there, only the menu
        // scene is loaded.
        if (!game::GameManager::Instance())
            Launch();
        Rt().Scenes().Load("MainMenu");
        // The scene change and the builder run within this step; `menu_.Menu` is filled only after
        // it.
        Settle();
        return *menu_.Menu;
    }
    // Runs frames until `seconds` have passed on the real clock.
    void RunReal(double seconds) { RunFrames(static_cast<int>(seconds / Dt + 0.5)); }

    game::MainMenu& Menu() { return *menu_.Menu; }
    game::GameManager& Gm() { return *game::GameManager::Instance(); }
    // The path is relative to the menu's root, with parents included for nested objects. It must
    // exist, since the result is dereferenced unchecked.
    engine::SceneObject& Obj(const std::string& path) { return *Rt().FindByPath("Menu/" + path); }
    // Looks at the object's own switch and not at its parents', so a glow counts as shown even
    // while the settings panel around it is hidden. A null object counts as not shown.
    bool Shown(engine::SceneObject* object) const { return object && object->IsActiveSelf(); }
    // Counts since the audio events were last cleared, so tests that clear them start again from
    // zero.
    int Clicks() { return Rt().Audio().Headless().CountOneShots("click"); }
    // Stores what an earlier win would have stored, before the managers start.
    void StoreUnlocked(const std::string& name) { Store().SetInt(name + "IsLocked", 0); }

    bool withLoadingController_ = false;
    // Read by BuildLoading; without the manager, Gm() must not be called.
    bool withGameManager_ = true;
    MenuScene menu_;

private:
    void BuildLoading(engine::Runtime& r)
    {
        if (withGameManager_)
            r.CreateObject("GameManager").AddComponent<game::GameManager>();

        engine::SceneObject& soundObject = r.CreateObject("SoundManager");
        auto& sound = soundObject.AddComponent<game::SoundManager>();
        soundObject.AddComponent<engine::AudioSource>();
        auto music = std::make_shared<engine::AudioClip>();
        music->Name = "music";
        music->LengthSeconds = 10.0;
        auto& musicSource = soundObject.CreateChild("Music").AddComponent<engine::AudioSource>(music, true, true, 1.0f);
        sound.backgroundLoop = engine::WeakRef<engine::AudioSource>::From(&musicSource);
        auto click = std::make_shared<engine::AudioClip>();
        click->Name = "click";
        click->LengthSeconds = 0.1;
        sound.buttonClick = click;

        engine::SceneObject& adsObject = r.CreateObject("AdsManager");
        auto& ads = adsObject.AddComponent<game::AdsManager>();
        game::BannerClass slot;
        slot.Id = "banner-0";
        slot.UseBannerSampleSize = true;
        // A single banner slot, whose index 0 is the one that tests pass to HideBanner.
        ads.BannerHandler = {slot};
        ads.InterstitialAdId = "inter-1";
        ads.RewardedVideoId = "reward-1";
        engine::SceneObject& adPanel = adsObject.CreateChild("AdMayAppearPanel");
        // Hidden at first, so that seeing it later proves that the ad step opened it.
        adPanel.SetActive(false);
        ads.AdMayAppearPanel = adPanel.Weak();

        if (withLoadingController_) {
            engine::SceneObject& canvas = r.CreateObject("LoadingCanvas");
            engine::SceneObject& panel = canvas.CreateChild("LoadingPanel");
            // Hidden as built; the first loading test expects the controller to bring it up.
            panel.SetActive(false);
            canvas.AddComponent<game::Loading>().LoadingPanel = &panel;
        }
    }

    void BuildMenu(engine::Runtime& r)
    {
        // Cleared first because the loops below append: a second build would otherwise keep the
        // buttons and glows of the unloaded scene in front of the new ones.
        menu_ = MenuScene{};
        engine::SceneObject& root = r.CreateObject("Menu");
        // Added before its fields are filled. That is in time, because the controller is only
        // created at the end of the frame, after this builder has returned.
        auto& menu = root.AddComponent<game::MainMenu>();
        menu_.Menu = &menu;
        // Makes a child with the given switch and returns its address, so that a field can be
        // filled, or a component added, in the same line.
        auto child = [](engine::SceneObject& parent, const std::string& name, bool shown) {
            engine::SceneObject& object = parent.CreateChild(name);
            object.SetActive(shown);
            return &object;
        };
        menu.LoadingPanel = child(root, "LoadingPanel", false);
        menu.MainMenuPanel = child(root, "MainMenuPanel", true);
        menu.SettingsPanel = child(root, "SettingsPanel", false);
        menu.BusSelectionPanel = child(root, "BusSelectionPanel", false);
        menu.ModeSelectionPanel = child(root, "ModeSelectionPanel", false);
        menu.GreenLevelsPanel = child(root, "GreenLevelsPanel", false);
        menu.SnowLevelsPanel = child(root, "SnowLevelsPanel", false);
        menu.CityLevelsPanel = child(root, "CityLevelsPanel", false);

        engine::SceneObject& popUp = root.CreateChild("PopUp");
        auto& popUpAd = popUp.AddComponent<game::CPPopUpAd>();
        popUpAd.BgImage = &popUp.AddComponent<engine::Image>();
        popUpAd.AdHolder = child(popUp, "AdHolder", false);
        popUpAd.AdImage = &popUpAd.AdHolder->AddComponent<engine::Image>();
        popUpAd.CloseIcon = child(*popUpAd.AdHolder, "CloseIcon", false);
        popUpAd.CountDownText = child(*popUpAd.AdHolder, "CountDownText", false);
        popUpAd.CountDownText->AddComponent<engine::Text>();
        menu.cppopUpAd = &popUpAd;
        menu_.PopUp = &popUpAd;

        menu.TotalCash = &child(*menu.MainMenuPanel, "TotalCash", true)->AddComponent<engine::Text>();
        // The play button and the lock panel both start hidden, so whichever appears was chosen by
        // the menu for the bus on show.
        menu.PlayButtonOnBusSelection = child(*menu.BusSelectionPanel, "PlayButton", false);
        menu.LockPanel = child(*menu.BusSelectionPanel, "LockPanel", false);
        menu.BusPriceText = &child(*menu.LockPanel, "Price", true)->AddComponent<engine::Text>();
        menu.NoCoinsMsg = child(root, "NoCoinsMsg", false);
        menu.NewBusUnlockMsg = child(root, "NewBusUnlockMsg", false);
        menu.NoAdAvailableMsg = child(root, "NoAdAvailableMsg", false);
        menu.CoinsRewardedMsg = child(root, "CoinsRewardedMsg", false);
        // All four glows start dark; a lit one was therefore lit by the menu, and the test of an
        // unknown stored control relies on both staying dark.
        menu.ArrowControlGlow = child(*menu.SettingsPanel, "ArrowControlGlow", false);
        menu.SteeringControlGlow = child(*menu.SettingsPanel, "SteeringControlGlow", false);
        menu.SoundOnGlow = child(*menu.SettingsPanel, "SoundOnGlow", false);
        menu.SoundOffGlow = child(*menu.SettingsPanel, "SoundOffGlow", false);
        menu.BusSpeedFillBar = &child(*menu.BusSelectionPanel, "SpeedBar", true)->AddComponent<engine::Image>();
        menu.BusBrakeFillBar = &child(*menu.BusSelectionPanel, "BrakeBar", true)->AddComponent<engine::Image>();
        menu.BusGripFillBar = &child(*menu.BusSelectionPanel, "GripBar", true)->AddComponent<engine::Image>();
        // Empty bars make any value that the menu fills in visible.
        for (auto* bar : {menu.BusSpeedFillBar, menu.BusBrakeFillBar, menu.BusGripFillBar})
            bar->SetFillAmount(0.0f);

        // Same order as the mode index of Buttons and Glows, on which the assignments after the
        // loop depend.
        engine::SceneObject* panels[3] = {menu.GreenLevelsPanel, menu.SnowLevelsPanel, menu.CityLevelsPanel};
        for (int m = 0; m < 3; ++m) {
            // Counts from 1 because the number becomes part of the name: "Level1" to "Level15"
            // under each mode's panel.
            for (int i = 1; i <= LevelsPerMode; ++i) {
                engine::SceneObject* button = child(*panels[m], "Level" + std::to_string(i), true);
                // Locked means not interactable, with the lock shown and the glow hidden;
                // unlocking has to change this.
                button->AddComponent<engine::Button>().SetInteractable(false);
                child(*button, "Lock", true);
                menu_.Buttons[m].push_back(button);
                menu_.Glows[m].push_back(child(*button, "Glow", false));
            }
        }
        // Handed over only after the loops, when the lists are complete.
        menu.GreenLevelButton = menu_.Buttons[0];
        menu.GreenLevelButtonGlow = menu_.Glows[0];
        menu.SnowLevelButton = menu_.Buttons[1];
        menu.SnowLevelButtonGlow = menu_.Glows[1];
        menu.CityLevelButton = menu_.Buttons[2];
        menu.CityLevelButtonGlow = menu_.Glows[2];
        // Shown as built, to see the stand hide all but its bus.
        for (int i = 1; i <= 4; ++i)
            menu.Buses.push_back(child(*menu.BusSelectionPanel, "Bus" + std::to_string(i), true));

        // The link test expects exactly these two addresses, so they have to be changed in both
        // places.
        menu.MoreGamesUrl = "https://games.example.org/studio";
        menu.PrivacyPolicyUrl = "https://studio.example.org/privacypolicy";
    }
};
