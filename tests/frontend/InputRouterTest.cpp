#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/InputRouter.h"
#include "frontend/VehicleInputSink.h"
#include "vehicle/ui/MobileDrivingControls.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// A canvas at the reference size with two buttons, and counters of what they fired.
class InputRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& canvas = rt.CreateObject("PlayCanvas");
        canvas.AddComponent<engine::Canvas>();
        engine = &MakeButton(canvas, "EngineButton", {100, 100});
        gas = &MakeButton(canvas, "GasButton", {400, 100});
        engine->AddOnClick([this] { ++engineClicks; });
        gas->AddOnPress([this] { ++gasPresses; });
        router.SetWindowSize(1280, 720, 1280, 720);
    }

    engine::Button& MakeButton(engine::SceneObject& parent, const char* name, Vec2 topLeft)
    {
        auto& o = rt.CreateObject(name, &parent);
        o.AddComponent<engine::RectTransform>().Place({0, 0}, topLeft, {100, 100});
        o.AddComponent<engine::Image>();
        return o.AddComponent<engine::Button>();
    }

    static SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event Mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    engine::Runtime rt;
    frontend::InputRouter router{rt};
    engine::Button* engine = nullptr;
    engine::Button* gas = nullptr;
    int engineClicks = 0;
    int gasPresses = 0;
};

TEST_F(InputRouterTest, BoundKeyHoldsTheButtonAndClicksOnRelease)
{
    ASSERT_TRUE(router.Bindings().BindKey("E", "PlayCanvas/EngineButton"));
    router.HandleEvent(Key(SDLK_e, true));
    EXPECT_TRUE(engine->IsPressed());
    router.HandleEvent(Key(SDLK_e, true, true));   // auto-repeat is not a second press
    EXPECT_EQ(engineClicks, 0);
    router.HandleEvent(Key(SDLK_e, false));
    EXPECT_FALSE(engine->IsPressed());
    EXPECT_EQ(engineClicks, 1);

    // A hidden button, or a path that leads nowhere, takes no press.
    engine->Owner().SetActive(false);
    router.HandleEvent(Key(SDLK_e, true));
    router.HandleEvent(Key(SDLK_e, false));
    ASSERT_TRUE(router.Bindings().BindKey("Q", "PlayCanvas/Missing"));
    router.HandleEvent(Key(SDLK_q, true));
    router.HandleEvent(Key(SDLK_q, false));
    EXPECT_EQ(engineClicks, 1);

    EXPECT_FALSE(router.Bindings().BindKey("NoSuchKey", "PlayCanvas/EngineButton"));
}

TEST_F(InputRouterTest, ActionsAndLosingFocusLetGoWithoutAClick)
{
    int back = 0;
    router.Bindings().BindKeyAction("Escape", [&] { ++back; });
    router.Bindings().BindKey("E", "PlayCanvas/EngineButton");
    router.HandleEvent(Key(SDLK_ESCAPE, true));
    EXPECT_EQ(back, 1);

    router.HandleEvent(Key(SDLK_e, true));
    router.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 450, 150));
    ASSERT_TRUE(gas->IsPressed());
    router.ReleaseAll();
    EXPECT_FALSE(engine->IsPressed());
    EXPECT_FALSE(gas->IsPressed());
    router.HandleEvent(Key(SDLK_e, false));
    EXPECT_EQ(engineClicks, 0);
}

TEST_F(InputRouterTest, MouseIsScaledToDrawablePixelsOnHighDpi)
{
    // A 640x360 window drawn at 1280x720: the mouse at (75, 75) is pixel (150, 150).
    router.SetWindowSize(640, 360, 1280, 720);
    router.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 75, 75));
    router.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 75, 75));
    EXPECT_EQ(engineClicks, 1);
    // Made-up mouse events for touches are left to the finger events.
    SDL_Event fake = Mouse(SDL_MOUSEBUTTONDOWN, 75, 75);
    fake.button.which = SDL_TOUCH_MOUSEID;
    router.HandleEvent(fake);
    EXPECT_FALSE(engine->IsPressed());
}

TEST_F(InputRouterTest, SeveralFingersHoldSeveralButtons)
{
    router.HandleEvent(Finger(SDL_FINGERDOWN, 7, 150.0f / 1280, 150.0f / 720));
    router.HandleEvent(Finger(SDL_FINGERDOWN, 9, 450.0f / 1280, 150.0f / 720));
    EXPECT_TRUE(engine->IsPressed());
    EXPECT_TRUE(gas->IsPressed());
    EXPECT_EQ(router.Ui().PointersDown(), 2);
    // A thumb sliding off the pedal keeps it held; lifting the other finger clicks its own button only.
    router.HandleEvent(Finger(SDL_FINGERMOTION, 9, 700.0f / 1280, 400.0f / 720));
    router.HandleEvent(Finger(SDL_FINGERUP, 7, 150.0f / 1280, 150.0f / 720));
    EXPECT_EQ(engineClicks, 1);
    EXPECT_TRUE(gas->IsPressed());
    router.HandleEvent(Finger(SDL_FINGERUP, 9, 700.0f / 1280, 400.0f / 720));
    EXPECT_FALSE(gas->IsPressed());
    EXPECT_EQ(gasPresses, 1);
}

TEST_F(InputRouterTest, DrivingKeysEaseInAndOutAndReachTheSink)
{
    router.Bindings().UseDefaultDrivingKeys();
    frontend::DrivingAxes delivered;
    int deliveries = 0;
    router.SetDrivingSink([&](engine::Runtime&, const frontend::DrivingAxes& a) {
        delivered = a;
        ++deliveries;
    });
    router.HandleEvent(Key(SDLK_UP, true));
    router.HandleEvent(Key(SDLK_RIGHT, true));
    router.Update(0.1);
    EXPECT_NEAR(delivered.Gas, 0.1f * frontend::InputRouter::PedalRate, 1e-5f);
    EXPECT_NEAR(delivered.Steer, 0.1f * frontend::InputRouter::SteerRate, 1e-5f);
    for (int i = 0; i < 10; ++i)
        router.Update(0.1);
    EXPECT_FLOAT_EQ(delivered.Gas, 1.0f);
    EXPECT_FLOAT_EQ(delivered.Steer, 1.0f);

    // W is gas too: letting go of one of two held gas keys keeps the gas on.
    router.HandleEvent(Key(SDLK_w, true));
    router.HandleEvent(Key(SDLK_UP, false));
    router.Update(0.1);
    EXPECT_FLOAT_EQ(delivered.Gas, 1.0f);

    // Both ways at once is straight ahead, reached at the quicker return rate.
    router.HandleEvent(Key(SDLK_LEFT, true));
    router.Update(0.1);
    EXPECT_NEAR(delivered.Steer, 1.0f - 0.1f * frontend::InputRouter::SteerReturnRate, 1e-5f);
    router.HandleEvent(Key(SDLK_SPACE, true));
    router.Update(0.1);
    EXPECT_TRUE(delivered.IsHandbrake);
    EXPECT_EQ(deliveries, 14);

    // Losing focus lets go of every driving key.
    router.ReleaseAll();
    for (int i = 0; i < 10; ++i)
        router.Update(0.1);
    EXPECT_FLOAT_EQ(delivered.Gas, 0.0f);
    EXPECT_FLOAT_EQ(delivered.Steer, 0.0f);
    EXPECT_FALSE(delivered.IsHandbrake);
}

TEST_F(InputRouterTest, WhileTheScreenIsCoveredNothingReachesTheGameAndWhatWasHeldIsLetGo)
{
    router.Bindings().UseDefaultDrivingKeys();
    router.Bindings().BindKey("E", "PlayCanvas/EngineButton");
    frontend::DrivingAxes delivered;
    router.SetDrivingSink([&](engine::Runtime&, const frontend::DrivingAxes& a) { delivered = a; });
    router.HandleEvent(Key(SDLK_UP, true));
    router.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 450, 150));
    router.Update(0.5);
    ASSERT_GT(delivered.Gas, 0.5f);
    ASSERT_TRUE(gas->IsPressed());

    // A full-screen ad comes up with the gas held: it is let go at once,
    // and no key, click or finger under the ad reaches a button.
    router.SetBlocked(true);
    router.Update(0.01);
    EXPECT_FLOAT_EQ(delivered.Gas, 0.0f);
    EXPECT_FALSE(gas->IsPressed());
    router.HandleEvent(Key(SDLK_e, true));
    router.HandleEvent(Key(SDLK_e, false));
    router.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 150, 150));
    router.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 150, 150));
    router.HandleEvent(Finger(SDL_FINGERDOWN, 3, 150.0f / 1280, 150.0f / 720));
    router.HandleEvent(Key(SDLK_w, true));
    router.Update(0.5);
    EXPECT_EQ(engineClicks, 0);
    EXPECT_FALSE(engine->IsPressed());
    EXPECT_FLOAT_EQ(delivered.Gas, 0.0f);

    // Once it closes, the finger that went down on the ad lifting is nothing,
    // and new input works as before.
    router.SetBlocked(false);
    router.HandleEvent(Finger(SDL_FINGERUP, 3, 150.0f / 1280, 150.0f / 720));
    EXPECT_EQ(engineClicks, 0);
    router.HandleEvent(Key(SDLK_e, true));
    router.HandleEvent(Key(SDLK_e, false));
    EXPECT_EQ(engineClicks, 1);
    router.HandleEvent(Key(SDLK_UP, true));
    router.Update(0.1);
    EXPECT_GT(delivered.Gas, 0.0f);
}

} // namespace

namespace {

TEST(VehicleInputSink, HandsTheAxesToTheActiveDrivingControls)
{
    engine::Runtime rt;
    frontend::DrivingAxes axes;
    axes.Gas = 0.7f;
    axes.Steer = -0.25f;
    axes.IsHandbrake = true;
    frontend::VehicleInputSink sink;
    sink.Deliver(rt, axes);   // no controls in the scene: nothing to do
    auto& controls = rt.CreateObject("DrivingControls").AddComponent<vehicle::MobileDrivingControls>();
    sink.Deliver(rt, axes);
    EXPECT_FLOAT_EQ(controls.ExternalInput().Gas, 0.7f);
    EXPECT_FLOAT_EQ(controls.ExternalInput().Brake, 0.0f);
    EXPECT_FLOAT_EQ(controls.ExternalInput().Steer, -0.25f);
    EXPECT_TRUE(controls.ExternalInput().Handbrake);

    // An unchanged state is not repeated, so other drivers (a script) keep theirs;
    // letting go is one change and is delivered.
    vehicle::DrivingControls scripted;
    scripted.Gas = 0.3f;
    controls.SetExternalInput(scripted);
    sink.Deliver(rt, axes);
    EXPECT_FLOAT_EQ(controls.ExternalInput().Gas, 0.3f);
    sink.Deliver(rt, frontend::DrivingAxes{});
    EXPECT_FLOAT_EQ(controls.ExternalInput().Gas, 0.0f);
    EXPECT_FALSE(controls.ExternalInput().Handbrake);
}

} // namespace
