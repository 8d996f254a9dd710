// The content folder is found from where the program lies, as an installed
// or copied game needs, and a missing one is reported with every place looked at.
#include "scenes/world/ContentLoader.h"
#include "scenes/world/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder tree, with prefix/bin standing in for the folder the program lies
// in.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests running side by side do not share a
        // folder.
        root_ = fs::temp_directory_path() /
                ("bus_datafolder_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run left behind if it ended before TearDown; a leftover data
        // folder would change what Find returns.
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "bin");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Makes the two subfolders that mark a content folder. They stay empty, so Find is expected to
    // go by the folders and not by the files in them.
    void MakeContent(const fs::path& folder)
    {
        fs::create_directories(folder / "world");
        fs::create_directories(folder / "levels");
    }

    fs::path root_;
};

} // namespace

TEST_F(DataFolderTest, LooksBesideTheProgramThenUnderEachPrefixAboveIt)
{
    // The order is the order of preference: beside the program first, then share/bus-sim/data
    // under the parent folder and each folder above it up to the root.
    const std::vector<std::string> expected{"/opt/game/bin/data", "/opt/game/share/bus-sim/data", "/opt/share/bus-sim/data",
                                            "/share/bus-sim/data"};
    EXPECT_EQ(world::DataFolder::Candidates("/opt/game/bin"), expected);
    // With no program folder known there is nowhere to look, so the list is empty and holds no
    // relative path.
    EXPECT_TRUE(world::DataFolder::Candidates("").empty());
}

TEST_F(DataFolderTest, FindsAnInstallPrefixAndPrefersAFolderCopiedBesideTheProgram)
{
    const fs::path bin = root_ / "prefix" / "bin";
    const fs::path installed = root_ / "prefix" / "share" / "bus-sim" / "data";
    MakeContent(installed);
    auto found = world::DataFolder::Find(bin.string());
    ASSERT_TRUE(found.IsOk()) << found.Error;
    EXPECT_EQ(*found.Value, installed.string());

    // A data folder with only one of its two halves is not the content.
    fs::create_directories(bin / "data" / "world");
    found = world::DataFolder::Find(bin.string());
    EXPECT_EQ(*found.Value, installed.string());
    // Adds the missing levels half. The folder beside the program is now complete and wins,
    // although the installed one is still there.
    MakeContent(bin / "data");
    found = world::DataFolder::Find(bin.string());
    EXPECT_EQ(*found.Value, (bin / "data").string());
}

TEST_F(DataFolderTest, AMissingFolderNamesEveryPlaceLookedAt)
{
    const fs::path bin = root_ / "prefix" / "bin";
    const auto found = world::DataFolder::Find(bin.string());
    ASSERT_FALSE(found.IsOk());
    // The expected places come from Candidates itself, so the message and the search cannot drift
    // apart.
    for (const std::string& place : world::DataFolder::Candidates(bin.string()))
        EXPECT_NE(found.Error.find(place), std::string::npos) << place << "\n  in: " << found.Error;

    // The loaders pass it on as it is.
    const auto content = world::ContentLoader::LoadAll((root_ / "nowhere").string());
    // Calling rfind with position 0 tests only the start of the string. The message must open with
    // the file's path inside the content, not with the folder that was passed in.
    EXPECT_EQ(content.Error.rfind("data/world/terrain.json: cannot be read", 0), 0u) << content.Error;
}

// Uses the real location of the test program, not the temporary tree, so it needs the content
// folder to be reachable from where the test was built.
TEST_F(DataFolderTest, ThisProgramFindsTheBuildTreesContent)
{
    EXPECT_FALSE(world::DataFolder::ExecutableFolder().empty());
    const auto found = world::ContentLoader::DefaultDataDirectory();
    ASSERT_TRUE(found.IsOk()) << found.Error;
    EXPECT_TRUE(fs::exists(fs::path(*found.Value) / "world" / "terrain.json"));
}
