#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/InputRouter.h"
#include "frontend/VehicleInputSink.h"
#include "vehicle/VehicleSettings.h"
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

// A key acts as it goes down, once a press: the engine button is clicked on
// the way down, not again by the key's repeats nor on the way up. The button
// marked as held (the horn; here the gas button) is held while the key is.
TEST_F(InputRouterTest, BoundKeyClicksOnKeyDownOnceAndAHeldButtonIsHeldWhileTheKeyIs)
{
    int engineReleases = 0;
    engine->AddOnRelease([&] { ++engineReleases; });
    ASSERT_TRUE(router.Bindings().BindKey("E", "PlayCanvas/EngineButton"));
    router.HandleEvent(Key(SDLK_e, true));
    EXPECT_EQ(engineClicks, 1) << "on key down";
    EXPECT_EQ(engineReleases, 1);
    EXPECT_FALSE(engine->IsPressed()) << "a whole tap";
    router.HandleEvent(Key(SDLK_e, true, true));   // auto-repeat is not a second press
    router.HandleEvent(Key(SDLK_e, true, true));
    router.HandleEvent(Key(SDLK_e, false));
    EXPECT_EQ(engineClicks, 1) << "no repeat while held, nothing on release";
    EXPECT_EQ(engineReleases, 1);
    router.HandleEvent(Key(SDLK_e, true));
    router.HandleEvent(Key(SDLK_e, false));
    EXPECT_EQ(engineClicks, 2) << "the next press is the next click";

    int gasClicks = 0;
    gas->AddOnClick([&] { ++gasClicks; });
    router.Bindings().HoldButton("PlayCanvas/GasButton");
    ASSERT_TRUE(router.Bindings().BindKey("G", "PlayCanvas/GasButton"));
    router.HandleEvent(Key(SDLK_g, true));
    router.HandleEvent(Key(SDLK_g, true, true));
    EXPECT_TRUE(gas->IsPressed());
    EXPECT_EQ(gasPresses, 1);
    router.HandleEvent(Key(SDLK_g, false));
    EXPECT_FALSE(gas->IsPressed());
    EXPECT_EQ(gasPresses, 1);
    EXPECT_EQ(gasClicks, 1) << "a held button clicks as a finger lifts";

    // A hidden button, or a path that leads nowhere, takes no press.
    engine->Owner().SetActive(false);
    router.HandleEvent(Key(SDLK_e, true));
    router.HandleEvent(Key(SDLK_e, false));
    ASSERT_TRUE(router.Bindings().BindKey("Q", "PlayCanvas/Missing"));
    router.HandleEvent(Key(SDLK_q, true));
    router.HandleEvent(Key(SDLK_q, false));
    EXPECT_EQ(engineClicks, 2);

    EXPECT_FALSE(router.Bindings().BindKey("NoSuchKey", "PlayCanvas/EngineButton"));
}

TEST_F(InputRouterTest, ActionsAndLosingFocusLetGoWithoutAClick)
{
    int back = 0;
    router.Bindings().BindKeyAction("Escape", [&] { ++back; });
    router.Bindings().HoldButton("PlayCanvas/EngineButton");
    router.Bindings().BindKey("E", "PlayCanvas/EngineButton");
    router.HandleEvent(Key(SDLK_ESCAPE, true));
    EXPECT_EQ(back, 1);

    router.HandleEvent(Key(SDLK_e, true));
    router.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 450, 150));
    ASSERT_TRUE(engine->IsPressed());
    ASSERT_TRUE(gas->IsPressed());
    router.ReleaseAll();
    EXPECT_FALSE(engine->IsPressed());
    EXPECT_FALSE(gas->IsPressed());
    router.HandleEvent(Key(SDLK_e, false));
    EXPECT_EQ(engineClicks, 0);
}

// The mouse wheel moves the chase camera between its close (0) and far (1)
// view a notch at a time and stops at the ends; V switches between the ends.
TEST_F(InputRouterTest, MouseWheelAndTheZoomKeyMoveTheChaseCamera)
{
    router.Bindings().UseDefaultDrivingKeys();
    float& zoom = vehicle::VehicleSettings::Get(rt).ChaseZoom;
    ASSERT_EQ(zoom, 1.0f) << "far by default";
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;   // away from the player: closer
    router.HandleEvent(wheel);
    EXPECT_FLOAT_EQ(zoom, 1.0f - frontend::InputRouter::ZoomPerWheelNotch);
    wheel.wheel.y = 10;
    router.HandleEvent(wheel);
    EXPECT_FLOAT_EQ(zoom, 0.0f);
    wheel.wheel.y = -1;
    router.HandleEvent(wheel);
    EXPECT_FLOAT_EQ(zoom, frontend::InputRouter::ZoomPerWheelNotch);

    router.HandleEvent(Key(SDLK_v, true));
    EXPECT_FLOAT_EQ(zoom, 1.0f);
    router.HandleEvent(Key(SDLK_v, true, true));
    router.HandleEvent(Key(SDLK_v, false));
    EXPECT_FLOAT_EQ(zoom, 1.0f) << "once a press";
    router.HandleEvent(Key(SDLK_v, true));
    EXPECT_FLOAT_EQ(zoom, 0.0f);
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

TEST_F(InputRouterTest, DrivingKeysEaseThePedalsAndReachTheSink)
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
    EXPECT_FLOAT_EQ(delivered.Steer, 1.0f) << "as asked: the driving controls ease it by the bus's speed";
    for (int i = 0; i < 10; ++i)
        router.Update(0.1);
    EXPECT_FLOAT_EQ(delivered.Gas, 1.0f);
    EXPECT_FLOAT_EQ(delivered.Steer, 1.0f);

    // W is gas too: letting go of one of two held gas keys keeps the gas on.
    router.HandleEvent(Key(SDLK_w, true));
    router.HandleEvent(Key(SDLK_UP, false));
    router.Update(0.1);
    EXPECT_FLOAT_EQ(delivered.Gas, 1.0f);

    // Both ways at once is straight ahead.
    router.HandleEvent(Key(SDLK_LEFT, true));
    router.Update(0.1);
    EXPECT_FLOAT_EQ(delivered.Steer, 0.0f);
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
    EXPECT_FLOAT_EQ(controls.PlayerInput().Gas, 0.7f);
    EXPECT_FLOAT_EQ(controls.PlayerInput().Brake, 0.0f);
    EXPECT_FLOAT_EQ(controls.PlayerInput().Steer, -0.25f);
    EXPECT_TRUE(controls.PlayerInput().Handbrake);
    EXPECT_FLOAT_EQ(controls.ExternalInput().Gas, 0.0f) << "the direct input is a script's";

    // An unchanged state is not repeated, so a script writing the same
    // input keeps its value; letting go is one change and is delivered.
    vehicle::DrivingControls scripted;
    scripted.Gas = 0.3f;
    controls.SetPlayerInput(scripted);
    sink.Deliver(rt, axes);
    EXPECT_FLOAT_EQ(controls.PlayerInput().Gas, 0.3f);
    sink.Deliver(rt, frontend::DrivingAxes{});
    EXPECT_FLOAT_EQ(controls.PlayerInput().Gas, 0.0f);
    EXPECT_FALSE(controls.PlayerInput().Handbrake);
}

} // namespace
