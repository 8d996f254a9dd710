/*
 * Plays real levels and checks what the play screen shows, sounds and stores when its controls are
 * pressed. A test opens a level with Start, presses controls by scene path, lets frames, game
 * seconds or real seconds pass, and then compares visible objects, one-shot counts and the
 * vehicle's state. The kind of time matters: the pick-up notice runs on real time, the engine hint
 * on game time. Sound counts add up over a test, so click checks take a count beforehand and look
 * at the difference.
 */
#include "PlayFixture.h"

#include "engine/AudioSource.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/audio/SoundManager.h"
#include "game/level/VehicleExhaust.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleSettings.h"
#include "vehicle/ui/DashboardButton.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string kPanel = "PlayCanvas/PlayPanel";
// Built from kPanel, so it has to stay below it: constants of one source file are initialised from
// top to bottom.
const std::string kEngineButton = kPanel + "/EngineButton";
const std::string kEngineHand = kPanel + "/AnimatedHandForEngine";

} // namespace

class HudTest : public PlayFixture {
protected:
    // Looks the vehicle up on every call, so it follows whichever level is open. Needs a started
    // level with an active player vehicle. The check is an EXPECT because googletest's ASSERT
    // macros only compile in functions returning void.
    vehicle::VehicleController& Vehicle() const
    {
        vehicle::VehicleController* v = vehicle::VehicleSettings::Get(*rt_).ActivePlayerVehicle.Get();
        EXPECT_NE(v, nullptr);
        return *v;
    }
    // Reads the object's own flag and ignores its parents, so the notice can be followed even
    // while the panel around it is hidden. A path that finds nothing counts as not shown.
    bool IsShownSelf(const std::string& path) const
    {
        engine::SceneObject* o = Find(path);
        return o && o->IsActiveSelf();
    }
};

namespace {

// One play mode with the notice and the clip it must bring; OtherClip belongs to the other mode
// and must stay silent.
struct NoticeCase {
    app::PlayMode Mode;
    const char* Notice;
    const char* Clip;
    const char* OtherClip;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// NoticeCase; otherwise a failure prints the raw bytes of the struct.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.Notice; }

// Takes WithParamInterface rather than TestWithParam because the fixture already derives from
// testing::Test, and a second copy of that base would be ambiguous.
class PickUpNoticeTest : public HudTest, public ::testing::WithParamInterface<NoticeCase> {};

} // namespace

// Only the level's first engine start brings the pick-up notice and its
// sound; it goes 5 real seconds after it came, whatever the engine did since.
TEST_P(PickUpNoticeTest, OnlyTheFirstEngineStartShowsThePickUpNotice)
{
    const NoticeCase c = GetParam();
    Start(c.Mode, 1);
    Frames(2);
    const std::string notice = kPanel + "/" + c.Notice;
    const int clicks = Audio().CountOneShots("click");
    ASSERT_FALSE(Visible(notice));

    Click(kEngineButton);
    EXPECT_TRUE(Visible(notice));
    EXPECT_TRUE(Bus()->IsEngineRunning);
    EXPECT_TRUE(Visible(kPanel + "/Gear"));
    // The button's picture is the opposite of the engine's state: EngineOff shows while it runs,
    // EngineOn while it stands.
    EXPECT_TRUE(Visible(kEngineButton + "/EngineOff"));
    EXPECT_FALSE(Visible(kEngineButton + "/EngineOn"));
    AdvanceReal(1.0);
    Click(kEngineButton);
    EXPECT_FALSE(Bus()->IsEngineRunning);
    EXPECT_FALSE(Visible(kPanel + "/Gear"));
    EXPECT_TRUE(Visible(kEngineButton + "/EngineOn"));
    EXPECT_FALSE(Visible(kEngineButton + "/EngineOff"));
    AdvanceReal(1.0);
    // A second start, about 2 s after the first. It must neither play the clip again nor renew the
    // notice's span.
    Click(kEngineButton);
    EXPECT_TRUE(Bus()->IsEngineRunning);

    EXPECT_EQ(Audio().CountOneShots(c.Clip), 1);
    EXPECT_EQ(Audio().CountOneShots(c.OtherClip), 0);
    EXPECT_EQ(Audio().CountOneShots("click"), clicks) << "the engine button makes no click";
    // 1.0 + 1.0 + 2.9 puts this at about 4.9 s after the first start, and the next step at 5.1 s.
    // Had the second start renewed the span, the notice would stay until about 7 s and the check
    // after that step would fail.
    AdvanceReal(2.9);
    EXPECT_TRUE(Visible(notice));
    AdvanceReal(0.2);
    EXPECT_FALSE(Visible(notice));
    // Goes on to about 8.1 s, past the end of any span counted from the second start, to see that
    // the notice does not come back.
    AdvanceReal(3.0);
    EXPECT_FALSE(Visible(notice));
    EXPECT_EQ(Audio().CountOneShots(c.Clip), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, PickUpNoticeTest,
                         ::testing::Values(NoticeCase{app::PlayMode::Green, "PickPassengerNotificationTerrain", "pick_terrain", "pick_city"},
                                           NoticeCase{app::PlayMode::City, "PickPassengerNotificationCity", "pick_city", "pick_terrain"}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) {
                             // Becomes the end of the test's name, so it must differ between cases
                             // and hold only letters, digits and underscores.
                             return std::string(info.param.Mode == app::PlayMode::City ? "City" : "Green");
                         });

// The notice's span is real time, so it ends while the level is paused.
TEST_F(HudTest, NoticeShownJustBeforeAPauseGoesFiveRealSecondsLater)
{
    Start(app::PlayMode::Green, 1);
    Frames(2);
    const std::string notice = kPanel + "/PickPassengerNotificationTerrain";
    Click(kEngineButton);
    Frames(1);
    Click(kPanel + "/PauseButton");
    // Nearly the whole span passes in the pause. A timer on game time would hardly have moved, and
    // the notice would still be up at 5.1 s.
    AdvanceReal(4.9);
    EXPECT_TRUE(IsShownSelf(notice));
    AdvanceReal(0.2);
    EXPECT_FALSE(IsShownSelf(notice));
    Click("PlayCanvas/PausePanel/Card/ResumeButton");
    EXPECT_TRUE(Visible(kPanel));
    // With the panel visible again, this shows the notice is gone by itself and not merely hidden
    // along with its parent.
    EXPECT_FALSE(Visible(notice));
}

namespace {

// IsEnginePressedAtOnce starts the engine well before the 2 s mark; IsHintShown is what must be
// seen after it.
struct HintCase {
    const char* Name;
    int Level;
    bool IsEnginePressedAtOnce;
    bool IsHintShown;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.Name; }

class EngineHintTest : public HudTest, public ::testing::WithParamInterface<HintCase> {};

} // namespace

// The engine hint is decided 2 s of game time in: on the first level only,
// and only if the engine is not running by then.
TEST_P(EngineHintTest, EngineHintAtTwoSecondsOnTheFirstLevelOnly)
{
    const HintCase c = GetParam();
    Start(app::PlayMode::Green, c.Level);
    Frames(2);
    if (c.IsEnginePressedAtOnce)
        Click(kEngineButton);
    // 1.9 s and then 0.2 s more bracket the 2 s mark: no hint just before it, the decision just
    // after.
    AdvanceGame(1.9);
    EXPECT_FALSE(Visible(kEngineHand));
    AdvanceGame(0.2);
    EXPECT_EQ(Visible(kEngineHand), c.IsHintShown);
    // The decision is taken once: five seconds later a shown hint is still up and a withheld one
    // has not turned up late.
    AdvanceGame(5.0);
    EXPECT_EQ(Visible(kEngineHand), c.IsHintShown);
    EXPECT_FALSE(Visible(kPanel + "/AnimatedHandForDoor"));
    if (c.IsHintShown) {
        Click(kEngineButton);
        EXPECT_FALSE(Visible(kEngineHand)) << "the engine button takes the hint away";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EngineHintTest,
                         ::testing::Values(HintCase{"FirstLevelEngineStartedEarly", 1, true, false},
                                           HintCase{"FirstLevelWaiting", 1, false, true},
                                           HintCase{"SecondLevelWaiting", 2, false, false}),
                         [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.Name); });

// The scheme button stores the new choice at once, and the next level
// opens with it.
TEST_F(HudTest, ControlSchemeIsStoredAtOnceAndTheNextLevelStartsWithIt)
{
    const std::string steer = kPanel + "/DrivingControls/Steer";
    const std::string wheel = kPanel + "/DrivingControls/Arrow";
    // Reads the setting anew at each call, so the checks after the second Start see that level's
    // value and not an old copy.
    auto scheme = [this] { return vehicle::VehicleSettings::Get(*rt_).MobileController; };
    Start(app::PlayMode::Green, 1);
    Frames(2);
    EXPECT_TRUE(Visible(steer)) << "touch buttons unless the player chose otherwise";
    EXPECT_FALSE(Visible(wheel));
    EXPECT_EQ(scheme(), vehicle::MobileControlScheme::TouchButtons);

    const int clicks = Audio().CountOneShots("click");
    Click(kPanel + "/ControlButton");
    // Checked before any further frame, so the choice must be written by the press itself. The
    // default of -1 tells a missing entry from the two stored values, 0 for the wheel and 1 for
    // the touch buttons.
    EXPECT_EQ(OpenFromDisk()->GetInt("PlayerControl", -1), 0);
    EXPECT_EQ(Audio().CountOneShots("click"), clicks + 1);
    Frames(2);
    EXPECT_TRUE(Visible(wheel));
    EXPECT_FALSE(Visible(steer));
    EXPECT_EQ(scheme(), vehicle::MobileControlScheme::SteeringWheel);

    Start(app::PlayMode::Green, 2);
    Frames(2);
    // Nothing was pressed since this level opened, so the wheel can only come from the stored
    // choice.
    EXPECT_TRUE(Visible(wheel));
    EXPECT_FALSE(Visible(steer));
    EXPECT_EQ(scheme(), vehicle::MobileControlScheme::SteeringWheel);
    EXPECT_FALSE(Ui()->IsTouchControlOn());

    Click(kPanel + "/ControlButton");
    EXPECT_EQ(OpenFromDisk()->GetInt("PlayerControl", -1), 1);
    Frames(2);
    EXPECT_TRUE(Visible(steer));
    EXPECT_FALSE(Visible(wheel));
    EXPECT_EQ(scheme(), vehicle::MobileControlScheme::TouchButtons);
}

// At most one signal glow, the one of the vehicle's indicator state; a
// second press of the lit button turns everything off.
TEST_F(HudTest, IndicatorButtonsKeepOneGlowWithTheVehicleState)
{
    using State = vehicle::IndicatorState;
    struct Case {
        const char* Presses;   // L, R, H: left, right, hazard
        State Expected;
        char Glow;             // 0: none
    };
    // In "LHL" the first press gives Left, the hazard button replaces it with All, and the last
    // press gives Left again: a press only turns things off when its own button is the lit one, as
    // in "LL".
    const Case cases[] = {
        {"L", State::Left, 'L'},  {"LL", State::Off, 0},   {"LH", State::All, 'H'}, {"HH", State::Off, 0},
        {"RL", State::Left, 'L'}, {"HR", State::Right, 'R'}, {"RR", State::Off, 0},  {"LHL", State::Left, 'L'},
    };
    auto path = [](char key) {
        return kPanel + (key == 'L' ? "/LeftIndicatorButton" : key == 'R' ? "/RightIndicatorButton" : "/HazardButton");
    };
    Start(app::PlayMode::Green, 1);
    Frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Presses);
        // As every level starts: indicators off, no glow.
        Vehicle().Indicator = State::Off;
        // Setting the state directly goes round the buttons, so a glow left by the previous case
        // is put out by hand.
        for (char key : std::string("LRH"))
            Find(path(key) + "/Glow")->SetActive(false);
        const int clicks = Audio().CountOneShots("click");
        for (const char* p = c.Presses; *p; ++p)
            Click(path(*p));
        Frames(2);
        EXPECT_EQ(Vehicle().Indicator, c.Expected);
        // A Glow of 0 equals none of the three letters, so those cases expect every glow dark.
        for (char key : std::string("LRH"))
            EXPECT_EQ(Visible(path(key) + "/Glow"), key == c.Glow) << "glow of " << key;
        // Each press clicks, the one that turns the signal off included: "LHL" adds three.
        EXPECT_EQ(Audio().CountOneShots("click"), clicks + static_cast<int>(std::string(c.Presses).size()));
    }
}

// The gear lever's three positions; only a change of position acts.
TEST_F(HudTest, GearLeverRunsTheReverseBeepAndIgnoresItsOwnPosition)
{
    Start(app::PlayMode::Green, 1);
    Frames(2);
    Click(kEngineButton);
    driver_->HoldControls(0.0f, 1.0f, 0.0f);
    Frames(2);
    engine::SceneObject* leverObject = Find(kPanel + "/Gear/GearLever");
    ASSERT_NE(leverObject, nullptr);
    auto& lever = *leverObject->GetComponent<vehicle::DashboardButton>();
    auto& slider = *leverObject->GetComponent<engine::Slider>();
    engine::AudioSource& beep = *game::SoundManager::Instance()->BeepSound.Get();
    // Joins the letters of the lit glows in the order D, N, R, so one comparison checks both the
    // lit glow and the dark ones; an empty string means none is lit.
    auto glows = [this] {
        return std::string(Visible(kPanel + "/Gear/DGlow") ? "D" : "") + (Visible(kPanel + "/Gear/NGlow") ? "N" : "") +
               (Visible(kPanel + "/Gear/RGlow") ? "R" : "");
    };

    lever.ChangeValue(0.0f);   // where the lever already stands
    EXPECT_EQ(glows(), "");
    EXPECT_EQ(Audio().CountPlays("reverse_beep"), 0);

    // Moves the slider itself, as a drag would, and the lever has to follow; the direct
    // ChangeValue calls test repeated values.
    slider.SetValue(1.0f);
    EXPECT_EQ(glows(), "R");
    EXPECT_TRUE(beep.IsPlaying());
    EXPECT_EQ(Vehicle().CurrentGear(), -1);
    EXPECT_FALSE(Vehicle().IsNeutral);
    EXPECT_EQ(Audio().CountPlays("reverse_beep"), 1);
    lever.ChangeValue(1.0f);
    // A different number but the same position, so the running beep must carry on without a second
    // start.
    lever.ChangeValue(0.75f);   // still the reverse position
    EXPECT_EQ(Audio().CountPlays("reverse_beep"), 1) << "the beep restarted on the same position";
    EXPECT_TRUE(beep.IsPlaying());

    slider.SetValue(0.5f);
    EXPECT_EQ(glows(), "N");
    EXPECT_FALSE(beep.IsPlaying());
    EXPECT_TRUE(Vehicle().IsNeutral);

    // Back to reverse first, so that the next move goes from reverse straight to drive and the
    // beep has to stop without passing neutral.
    slider.SetValue(1.0f);
    EXPECT_TRUE(beep.IsPlaying());
    slider.SetValue(0.0f);
    EXPECT_EQ(glows(), "D");
    EXPECT_FALSE(beep.IsPlaying());
    EXPECT_FALSE(Vehicle().IsNeutral);
    EXPECT_EQ(Vehicle().CurrentGear(), 0);
    EXPECT_TRUE(Vehicle().IsSemiAutomaticGear);
    Frames(2);
    EXPECT_EQ(glows(), "D");
}

// Exhaust smoke follows the engine and the throttle the bus applies: 0.35
// and above is the heavy smoke; no engine, no smoke, whatever the pedal.
TEST_F(HudTest, ExhaustFollowsTheEngineAndTheThrottle)
{
    Start(app::PlayMode::Green, 1);
    Frames(2);
    auto& exhaust = *Bus()->Owner().GetComponent<game::VehicleExhaust>();
    // Without emitters the loop in smokes would check nothing and pass; with equal limits, heavy
    // and light smoke could not be told apart.
    ASSERT_FALSE(exhaust.SmokeParticle.empty());
    ASSERT_NE(exhaust.MinimumParticles, exhaust.MaximumParticles);
    // The limit is compared only for playing emitters, so the 0 passed along with false has no
    // effect.
    auto smokes = [&exhaust](bool playing, int cap) {
        for (engine::ParticleEmitter* smoke : exhaust.SmokeParticle) {
            EXPECT_EQ(smoke->IsPlaying(), playing);
            if (playing) {
                EXPECT_EQ(smoke->GetMaxParticles(), cap);
            }
        }
    };

    // The pedal goes down before the engine is started, to show that gas alone makes no smoke.
    driver_->HoldControls(0.8f, 0.0f, 0.0f);
    Frames(3);
    smokes(false, 0);

    Click(kEngineButton);
    struct Case {
        float Gas;
        bool IsHeavy;
    };
    // 0.35 and 0.3499 stand on either side of the limit, which belongs to the heavy smoke; the
    // last two cases are the ends of the pedal's travel.
    for (const Case c : {Case{0.35f, true}, Case{0.3499f, false}, Case{0.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.Gas);
        driver_->HoldControls(c.Gas, 0.0f, 0.0f);
        Frames(2);
        // Compared exactly on purpose: if the pedal were smoothed or still on its way, the cases
        // next to the limit would prove nothing.
        ASSERT_EQ(Vehicle().GasInput(), c.Gas) << "the bus does not apply the pedal as held";
        smokes(true, c.IsHeavy ? exhaust.MaximumParticles : exhaust.MinimumParticles);
    }

    driver_->HoldControls(0.8f, 0.0f, 0.0f);
    // The engine is running here, so this press stops it while the pedal stays down.
    Click(kEngineButton);
    Frames(2);
    smokes(false, 0);
}

// With the engine running every control of the play screen is shown; in
// both control schemes and on a wide, a 16:9 and a 4:3 screen no two of
// them cover each other, so a thumb never lands on the wrong one.
TEST_F(HudTest, NoTwoControlsOfThePlayScreenOverlap)
{
    Start(app::PlayMode::Green, 1);
    Frames(2);
    Click(kEngineButton);
    Frames(2);
    ASSERT_TRUE(Visible(kPanel + "/Gear"));
    struct Size {
        int W, H;
    };
    // Counts the passes only; the press at the end of each pass is what switches the scheme.
    for (int scheme = 0; scheme < 2; ++scheme) {
        for (const Size size : {Size{1280, 720}, Size{2400, 1080}, Size{1024, 768}}) {
            rt_->Screen().Width = size.W;
            rt_->Screen().Height = size.H;
            // Gives the layout a frame to take up the new screen size before any rectangle is
            // read.
            Frames(1);
            std::vector<std::pair<std::string, engine::Rect>> controls;
            // Collects the controls from the top down. An inactive object is dropped with all its
            // children, so the parts of the scheme not in use are not compared. It is a
            // std::function because a lambda held in auto cannot call itself by name.
            std::function<void(engine::SceneObject&, const std::string&)> walk = [&](engine::SceneObject& o, const std::string& path) {
                if (!o.IsActiveInHierarchy())
                    return;
                auto* rect = o.GetComponent<engine::RectTransform>();
                // Gear is neither a button nor a slider here but is taken by name as one control;
                // the walk stops at it, so its lever is not reported as covering its own frame.
                const bool isControl = o.GetComponent<engine::Button>() || o.GetComponent<engine::Slider>() || o.Name == "Gear";
                if (rect && isControl) {
                    controls.emplace_back(path, rect->ScreenRect());
                    return;   // a control's own parts are its business
                }
                for (engine::SceneObject* c : o.Children())
                    walk(*c, path + "/" + c->Name);
            };
            walk(*Find(kPanel), kPanel);
            // Guards against an empty pass: a walk that found few or no controls would leave
            // hardly a pair to compare.
            ASSERT_GE(controls.size(), 12u);
            // Starting j after i takes each pair once and never a control with itself; 12 controls
            // make 66 pairs.
            for (size_t i = 0; i < controls.size(); ++i)
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    const engine::Rect& a = controls[i].second;
                    const engine::Rect& b = controls[j].second;
                    // Strict comparisons let controls touch: one from 0 to 100 and the next
                    // starting at 100 share an edge, and 100 < 100 is false.
                    const bool overlap = a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
                    EXPECT_FALSE(overlap) << controls[i].first << " and " << controls[j].first << " at " << size.W << "x"
                                          << size.H << ", scheme " << scheme;
                }
        }
        Click(kPanel + "/ControlButton");
        Frames(2);
    }
}
