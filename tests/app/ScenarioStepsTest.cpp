/*
 * Covers how one script line turns into an action: it is split into words, matched against the
 * table of steps, and then either run or answered with the usage that fits the mistake. The last
 * test covers reading a setting straight from the database file, which is how a script can tell a
 * saved value from one that exists only in the store's memory.
 */
#include "app/scenario/ScenarioDriver.h"
#include "app/scenario/ScenarioSteps.h"
#include "app/scenario/StoredFile.h"
#include "platform/SqliteSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using app::ScenarioSteps;

TEST(ScenarioStepsTest, WordsKeepQuotedSpacesAndStopAtComments)
{
    // The quotes keep the space inside one word and are then dropped; everything from the # on is
    // ignored.
    EXPECT_EQ(ScenarioSteps::Words("  expect text A/B \"04:09 left\"  # the clock"),
              (std::vector<std::string>{"expect", "text", "A/B", "04:09 left"}));
    // An empty pair of quotes is still a word. Without it a script could not expect an empty text,
    // as the step would be one argument short.
    EXPECT_EQ(ScenarioSteps::Words("expect text A \"\""), (std::vector<std::string>{"expect", "text", "A", ""}));
    EXPECT_TRUE(ScenarioSteps::Words("# only a comment").empty());
    // Splitting a script into lines leaves the carriage return of a Windows line ending in place,
    // so it has to be dropped here.
    EXPECT_EQ(ScenarioSteps::Words("click \"Bus1/All Audio Sources\"\r"),
              (std::vector<std::string>{"click", "Bus1/All Audio Sources"}));
}

TEST(ScenarioStepsTest, EveryStepHasItsOwnUsageAndAHandler)
{
    std::set<std::string> usages;
    for (const app::ScenarioStep& step : ScenarioSteps::All()) {
        // insert reports false in second when the text is already in the set, so two steps sharing
        // a usage fail here.
        EXPECT_TRUE(usages.insert(step.Usage()).second) << step.Usage();
        EXPECT_NE(step.Run, nullptr) << step.Usage();
        EXPECT_FALSE(step.Help.empty()) << step.Usage();
        EXPECT_LE(step.MinArguments, step.MaxArguments) << step.Usage();
        EXPECT_NE(app::ScenarioDriver::StepUsage().find(step.Usage()), std::string::npos);
    }
}

// Lines that never reach the game: how a script's mistakes are told.
TEST(ScenarioStepsTest, MistakesAreToldWithTheUsage)
{
    engine::Runtime runtime;
    app::ScenarioDriver driver(runtime);
    // The help narrows with what was understood: an unknown first word lists the steps, "expect"
    // with an unknown second word lists the expect family, and a known step with wrong arguments
    // shows its own usage.
    const struct {
        const char* Line;
        const char* Said;
    } cases[] = {
        {"fly to the moon", "unknown step 'fly'; the steps are:\n"},
        {"expect", "usage:\n  expect visible|hidden PATH"},
        {"expect bogus A", "expect flushed KEY VALUE|absent"},
        {"expect visible", "usage: expect visible|hidden PATH"},
        {"expect visible A B", "usage: expect visible|hidden PATH"},
        {"start green 1", "usage: start green|snow|city LEVEL BUS"},
        {"start mars 1 1", "unknown mode 'mars'"},
        {"wait-game -1", "'-1' seconds is out of range (0 to 86400"},
        {"hold gas", "usage: hold [gas G] [brake B] [steer S] [for SECONDS]"},
        {"hold gas x", "'x' is not a number"},
        {"drive via", "usage: drive via X Z [X Z ...] [timeout SECONDS]"},
        {"drive home", "drive pickup|drop [timeout SECONDS]"},
        {"expect log A maybe", "usage: expect log LINE [absent]"},
        {"ad-fill sometimes", "usage:\n  ad-fill always|never"},
        {"ad-fill never", "the game is not on the simulated ad network"},
        {"expect flushed Curreny 200", "the game keeps no settings database file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScenarioSteps::RunLine(driver, c.Line, error)) << c.Line;
        EXPECT_NE(error.find(c.Said), std::string::npos) << c.Line << "\n said: " << error;
    }
    // Lines that hold as they always did.
    for (const char* line : {"", "   # nothing", "release-controls", "expect store Curreny", "expect store Curreny absent",
                             "expect log Unlocked absent"}) {
        // Blank and comment lines succeed and do nothing. "expect store" with no value after the
        // key holds for a key that is not set, just as "absent" does.
        std::string error;
        EXPECT_TRUE(ScenarioSteps::RunLine(driver, line, error)) << line << ": " << error;
    }
}

// "expect flushed" reads the file: what is only in the store's memory is not there.
TEST(ScenarioStepsTest, TheStoredFileHoldsOnlyWhatWasSaved)
{
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "bus-sim-flushed-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters, so it needs a writable string; a
    // private folder keeps runs from seeing each other's files.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    {
        // The store lives in this block so that it is gone before its folder is deleted at the
        // end.
        platform::SqliteSettingsStore store(folder, nullptr);
        store.SetInt("Curreny", 200);
        store.SetString("Gdpr", "ShowRelevant");
        std::optional<std::string> value;
        std::string error;
        ASSERT_TRUE(app::StoredFile::Read(store.FilePath(), "Curreny", value, error)) << error;
        // A key that is not in the file is a successful read with no value, unlike the missing
        // file below, which is an error.
        EXPECT_EQ(value, std::nullopt);

        store.Save();
        ASSERT_TRUE(app::StoredFile::Read(store.FilePath(), "Curreny", value, error)) << error;
        // The value comes back as text, although it was stored with SetInt.
        EXPECT_EQ(value, std::optional<std::string>("200"));
        ASSERT_TRUE(app::StoredFile::Read(store.FilePath(), "Gdpr", value, error)) << error;
        EXPECT_EQ(value, std::optional<std::string>("ShowRelevant"));

        store.SetInt("Curreny", 300); // changed in memory only
        ASSERT_TRUE(app::StoredFile::Read(store.FilePath(), "Curreny", value, error)) << error;
        EXPECT_EQ(value, std::optional<std::string>("200"));
    }
    std::optional<std::string> value;
    std::string error;
    EXPECT_FALSE(app::StoredFile::Read(folder + "/missing.db", "Curreny", value, error));
    EXPECT_NE(error.find("missing.db"), std::string::npos);
    fs::remove_all(folder);
}

} // namespace
