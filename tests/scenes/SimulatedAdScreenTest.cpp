/*
 * Runs a simulated ad network on its own clock and checks that the screen built over it follows
 * that network's state. Each ad is loaded, shown and waited for in real time, and a frame is then
 * run so that the screen can pick up the change before it is read. Taps are sent through the
 * pointer at the middle of the canvas, where both the game's button and the ad's cover lie, to
 * show which of them receives input.
 */
#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "scenes/SimulatedAdScreen.h"
#include "scenes/UiKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using scenes::UiKit;

// Polls every 5 ms and gives up after five seconds, so an ad that never starts or ends fails the
// test instead of hanging it.
bool WaitFor(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Climbs the parents from the object itself, so an object counts as within itself; a null hit
// gives false.
bool IsWithin(const engine::SceneObject* o, const engine::SceneObject* ancestor)
{
    for (; o; o = o->Parent())
        if (o == ancestor)
            return true;
    return false;
}

TEST(SimulatedAdScreen, CoversTheGameForExactlyAsLongAsTheAdPlaysAndCountsDown)
{
    platform::SimulatedAdNetwork::Settings settings;
    settings.LoadDelaySeconds = 0.0;
    // Long enough to see two countdown values: just under 1.5 s left reads as 2, and after the 0.6
    // s sleep about 0.9 s left reads as 1.
    settings.AdLengthSeconds = 1.5;
    platform::SimulatedAdNetwork network(settings);
    engine::Runtime rt;
    scenes::SimulatedAdScreen& screen = scenes::SimulatedAdScreen::Build(rt, network);
    EXPECT_TRUE(rt.SurvivesLoads(screen.Owner()));

    // The game's screen underneath: one big button.
    engine::SceneObject& game = UiKit::Canvas(rt, "PlayCanvas", 10);
    engine::Button& button = UiKit::MakeButton(game, "Resume", "", "RESUME", UiKit::Centre, {0, 0}, {600, 400}, {0.2f, 0.6f, 0.3f, 1});
    int clicks = 0;
    button.AddOnClick([&] { ++clicks; });
    engine::UiInput pointer(rt);
    const engine::Vec2 middle(640, 360);

    rt.Frame(1.0 / 60);
    EXPECT_FALSE(screen.IsCovering()) << "no ad, nothing shown";

    auto interstitial = network.CreateInterstitial("unit");
    interstitial->LoadAd(platform::AdRequest());
    network.WaitIdle();
    ASSERT_TRUE(interstitial->IsLoaded());
    interstitial->Show();
    ASSERT_TRUE(WaitFor([&] { return network.ShowingAd().has_value(); }));
    rt.Frame(1.0 / 60);
    ASSERT_TRUE(screen.IsCovering());
    EXPECT_EQ(screen.Title->GetText(), "Advertisement");
    EXPECT_EQ(screen.Countdown->GetText(), "Closes in 2 s");
    // A tap lands on the ad, not on the button under it.
    EXPECT_TRUE(IsWithin(pointer.HitTest(middle), screen.Cover));
    pointer.PointerDown(1, middle);
    pointer.PointerUp(1, middle);
    EXPECT_EQ(clicks, 0);
    // The countdown goes on with the game clock stopped, by the network's clock.
    rt.Clock().SetTimeScale(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    rt.Frame(1.0 / 60);
    // On a slow machine the sleep can outlast the ad, so the text is checked only while one is
    // still showing.
    if (network.ShowingAd()) {
        EXPECT_EQ(screen.Countdown->GetText(), "Closes in 1 s");
    }

    ASSERT_TRUE(WaitFor([&] { return !network.ShowingAd().has_value(); }));
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(screen.IsCovering());
    pointer.PointerDown(1, middle);
    pointer.PointerUp(1, middle);
    EXPECT_EQ(clicks, 1) << "the game takes taps again once the ad has closed";

    // A rewarded video says so.
    auto& video = network.GetRewardedVideo();
    video.LoadAd(platform::AdRequest(), "video");
    network.WaitIdle();
    video.Show();
    ASSERT_TRUE(WaitFor([&] { return network.ShowingAd().has_value(); }));
    rt.Frame(1.0 / 60);
    EXPECT_TRUE(screen.IsCovering());
    EXPECT_EQ(screen.Title->GetText(), "Rewarded video");
}

} // namespace
