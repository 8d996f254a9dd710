/*
 * Follows a script from raw bytes to running steps: the text is read under a size cap and split
 * into lines, the words of each line are checked without a game, and a driver runs the steps in a
 * runtime. The whole script is checked before its first step, so most bad input can be tested on
 * single lines alone. The driver tests read the clock's tick counts to show whether anything ran.
 * Error texts are compared too, since they are how a script's writer learns which word is wrong.
 */
#include "app/scenario/ScenarioDriver.h"
#include "app/scenario/ScenarioScript.h"
#include "app/scenario/ScenarioSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using app::ScenarioScript;
using app::ScenarioSteps;

// Lines a script may hold by mistake or by malice: each is refused before
// the game runs, with a reason that names the word.
TEST(ScenarioScriptTest, MalformedLinesAreRefusedWithTheReason)
{
    // Several numbers sit where a careless conversion would slip: 1e39 fits a double but not a
    // float, whose limit is about 3.4e38, and 86400.5 is half a second over a day. A prefix such
    // as "timeout:" or "level:" in the message tells which argument was at fault.
    const struct {
        const char* Line;
        const char* Said;
    } cases[] = {
        {"wait-game 1e300", "'1e300' seconds is out of range (0 to 86400, a day of game time)"},
        {"wait-real 1e9", "'1e9' seconds is out of range"},
        {"wait-game 86400.5", "out of range"},
        {"wait-game abc", "'abc' is not a number of seconds"},
        {"wait-real nan", "'nan' is not a number of seconds"},
        {"drive pickup timeout 1e300", "timeout: '1e300' seconds is out of range"},
        {"drive drop timeout abc", "timeout: 'abc' is not a number of seconds"},
        {"drive pickup timeout", "'timeout' needs a number of seconds"},
        {"drive pickup soon", "expected 'timeout SECONDS' or the end of the line, not 'soon'"},
        {"drive pickup timeout 5 more", "nothing may follow 'timeout SECONDS', not 'more'"},
        {"drive toward A timeout -1", "timeout: '-1' seconds is out of range"},
        {"wait-until visible A timeout inf", "timeout: 'inf' is not a number of seconds"},
        {"drive via 1e39 1e39", "'1e39' is off every map (coordinates are -5000 to 5000 m)"},
        {"drive via 1 2 3", "the point '3' has no Z"},
        {"drive via 1 timeout 5", "the point '1' has no Z"},
        {"drive via 1 2 timeout 5 6", "nothing may follow"},
        {"start green 1.9 1", "level: '1.9' is not a whole number"},
        {"start green 1 1e300", "bus: '1e300' is out of range (1 to 1000000)"},
        {"start green one 1", "level: 'one' is not a whole number"},
        {"hold gas 2", "gas: '2' is out of range (0 to 1)"},
        {"hold steer -1.5", "steer: '-1.5' is out of range (-1 to 1)"},
        {"hold gas 1 for 1e300", "for: '1e300' seconds is out of range"},
        {"hold for -1", "for: '-1' seconds is out of range"},
        {"hold gas 1 sideways 1", "unknown control 'sideways'"},
        {"slide A 1e39", "'1e39' is out of range"},
        {"expect near A 1e39 0 0 1", "'1e39' is off every map"},
        {"expect near A 0 0 1", "usage: expect near PATH X Y Z METRES"},
        {"expect near A B -1", "distance: '-1' is out of range"},
        {"expect fill A 2", "'2' is out of range (0 to 1)"},
        {"expect master-volume nan", "'nan' is not a number"},
        {"expect count A 2.5", "'2.5' is not a count"},
        {"expect max-particles A -1", "'-1' is not a count"},
        {"expect ad-shows rewarded 1e3", "'1e3' is not a count"},
        {"expect unlocked green 1.5", "level: '1.5' is not a whole number"},
        {"expect locked mars 1", "unknown mode 'mars'"},
        {"expect banner A maybe", "usage: expect banner AD-UNIT shown|hidden"},
        {"expect emitter A maybe", "usage: expect emitter PATH playing|stopped"},
        {"expect log A maybe", "usage: expect log LINE [absent]"},
        {"expect text A \"never closed", "a \" is not closed"},
    };
    // The points of "drive via" are read in pairs up to the word timeout: "1 2 3" leaves the 3
    // without a partner, and "1 timeout 5" leaves the 1.
    for (const auto& c : cases) {
        app::ScenarioStep::Words words;
        std::string error;
        EXPECT_FALSE(ScenarioSteps::Check(c.Line, words, error)) << c.Line;
        EXPECT_NE(error.find(c.Said), std::string::npos) << c.Line << "\n said: " << error;
    }
    // Valid lines at the edges keep their meaning.
    for (const char* line : {"start green 1.0 1", "hold gas 1 brake 0 steer -1 for 86400", "hold", "wait-game 0",
                             "drive via 477.5 -95 462 -125 timeout 90", "drive via -5000 5000", "drive pickup",
                             "expect near A 1 2 3 0.5", "expect near A B 4", "expect count A 0", "expect fill A 1"}) {
        // The limits themselves are allowed: steer -1, coordinates -5000 and 5000, fill 1 and a
        // hold of 86400 seconds. A level written 1.0 counts as whole, while 1.9 above does not.
        app::ScenarioStep::Words words;
        std::string error;
        EXPECT_TRUE(ScenarioSteps::Check(line, words, error)) << line << ": " << error;
    }
}

// The checks must not refuse what the scripts in the repository (and so,
// most likely, scripts outside it) already say.
TEST(ScenarioScriptTest, EveryLineOfTheRepositoryScriptsIsWellFormed)
{
    // Counted so that a folder without scripts fails the test instead of passing with nothing
    // checked.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BUS_SCENARIO_DIR)) {
        // CMakeLists.txt shares the extension but is not a script.
        if (entry.path().extension() != ".txt" || entry.path().filename() == "CMakeLists.txt")
            continue;
        ++files;
        std::string text, error;
        ASSERT_TRUE(ScenarioScript::ReadFile(entry.path().string(), text, error)) << entry.path() << ": " << error;
        std::vector<std::string> lines;
        ASSERT_TRUE(ScenarioScript::SplitLines(text, lines, error)) << entry.path() << ": " << error;
        for (size_t i = 0; i < lines.size(); ++i) {
            app::ScenarioStep::Words words;
            // EXPECT rather than ASSERT, so one run lists the bad lines together; i + 1 turns the
            // index into the line number an editor shows.
            EXPECT_TRUE(ScenarioSteps::Check(lines[i], words, error)) << entry.path() << ":" << i + 1 << ": " << error;
        }
    }
    EXPECT_GT(files, 0);
}

TEST(ScenarioScriptTest, ReadingRefusesFoldersAndStopsAtTheCap)
{
    std::string text, error;
    // On Linux a folder can be opened for reading and fails only at the first read, so it needs a
    // check of its own to get a clear message.
    EXPECT_FALSE(ScenarioScript::ReadFile(BUS_SCENARIO_DIR, text, error));
    EXPECT_EQ(error, "it is a folder");
    EXPECT_FALSE(ScenarioScript::ReadFile(std::string(BUS_SCENARIO_DIR) + "/no-such-script.txt", text, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // A special file that never ends is read only up to the cap.
    EXPECT_FALSE(ScenarioScript::ReadFile("/dev/zero", text, error));
    EXPECT_EQ(error, "it is larger than 1048576 bytes");
    // A refused read hands back no partial text that could be run by mistake.
    EXPECT_TRUE(text.empty());

    // One byte over the cap is refused and exactly the cap is accepted, which fixes the limit as
    // inclusive.
    std::istringstream big(std::string(ScenarioScript::MaxBytes + 1, '\n'));
    EXPECT_FALSE(ScenarioScript::Read(big, text, error));
    std::istringstream justSo(std::string(ScenarioScript::MaxBytes, '\n'));
    EXPECT_TRUE(ScenarioScript::Read(justSo, text, error)) << error;
    EXPECT_EQ(text.size(), ScenarioScript::MaxBytes);
}

TEST(ScenarioScriptTest, LinesAreSplitAndBadOnesNamed)
{
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(ScenarioScript::SplitLines("a\r\n\nb\tc\nlast", lines, error)) << error;
    // Only the newline splits. The carriage return and the tab stay in their lines, the empty line
    // is kept so that positions still match line numbers, and the last line counts without a
    // newline after it.
    EXPECT_EQ(lines, (std::vector<std::string>{"a\r", "", "b\tc", "last"}));

    const std::string longLine(ScenarioScript::MaxLineLength + 1, 'x');
    const struct {
        std::string Text;
        size_t BadLine;
        const char* Said;
    } cases[] = {
        {"ok\n" + longLine + "\n", 2, "the line is longer than 4096 characters"},
        {std::string("ok\nok\na\0b", 8), 3, "the line holds the control character 0x00 (column 2)"},
        {"\x1b[2J", 1, "control character 0x1b"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ScenarioScript::SplitLines(c.Text, lines, error));
        // On failure the list ends with the bad line, so its size is that line's number, counted
        // from 1.
        EXPECT_EQ(lines.size(), c.BadLine) << c.Said;
        EXPECT_NE(error.find(c.Said), std::string::npos) << error;
    }
    EXPECT_TRUE(ScenarioScript::SplitLines(std::string(ScenarioScript::MaxLineLength, 'x'), lines, error)) << error;
}

// A malformed line anywhere stops the script before its first step, with
// status 2; a step that does not hold is status 1, as before.
TEST(ScenarioScriptTest, AMalformedLineStopsTheScriptBeforeAnyStepRuns)
{
    engine::Runtime runtime;
    app::ScenarioDriver driver(runtime);
    std::ostringstream err;
    std::istringstream malformed("wait-game 1\nexpect store Nothing 3\nwait-game 1e300\n");
    EXPECT_EQ(driver.RunScript(malformed, "s.txt", err), 2);
    EXPECT_EQ(err.str(), "s.txt:3: wait-game 1e300\ns.txt:3: '1e300' seconds is out of range (0 to 86400, a day of game time)\n");
    EXPECT_EQ(runtime.Clock().GameTicks(), 0);

    err.str("");
    std::istringstream failing("wait-game 0.5\nexpect store Nothing 3\n");
    EXPECT_EQ(driver.RunScript(failing, "s.txt", err), 1);
    EXPECT_NE(err.str().find("s.txt:2: expect store Nothing 3\n"), std::string::npos) << err.str();
    EXPECT_GT(runtime.Clock().GameTicks(), 0);

    err.str("");
    std::istringstream binary(std::string("wait-game 0\n\0\0\0", 15));
    EXPECT_EQ(driver.RunScript(binary, "s.txt", err), 2);
    EXPECT_NE(err.str().find("s.txt:2: ???\ns.txt:2: the line holds the control character 0x00"), std::string::npos) << err.str();

    err.str("");
    // A script that cannot be read ends with the same status as a malformed one.
    EXPECT_EQ(driver.RunScriptFile(BUS_SCENARIO_DIR, err), 2);
    EXPECT_NE(err.str().find("cannot read the script " BUS_SCENARIO_DIR ": it is a folder"), std::string::npos) << err.str();
}

// The driver's own calls refuse a span that would overflow the tick count
// or never end, whoever calls them.
TEST(ScenarioScriptTest, TheDriverRefusesSpansPastADay)
{
    engine::Runtime runtime;
    app::ScenarioDriver driver(runtime);
    EXPECT_FALSE(driver.AdvanceGame(1e300));
    EXPECT_NE(driver.LastError().find("out of range"), std::string::npos) << driver.LastError();
    // NaN compares false with both limits, so a test for "below 0 or above the maximum" would let
    // it through; this call guards against that.
    EXPECT_FALSE(driver.AdvanceReal(std::nan("")));
    EXPECT_FALSE(driver.AdvanceReal(-1.0));
    // The condition is never true, so refusing the infinite time limit is the only thing that can
    // end this call.
    EXPECT_FALSE(driver.WaitFor([] { return false; }, INFINITY));
    EXPECT_EQ(runtime.Clock().RealTicks(), 0);
    // A refusal leaves the driver usable: an ordinary span still runs after the four bad ones.
    EXPECT_TRUE(driver.AdvanceReal(0.1));
}

} // namespace
