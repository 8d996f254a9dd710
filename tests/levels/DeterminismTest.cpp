// Play depends on nothing but its inputs: the same script on the same level
// ends with the bus in the same place, to the bit, and the same store, however
// memory is laid out and whatever else the machine is doing.
#include "app/GameServices.h"
#include "app/SceneCatalog.h"
#include "app/StorePrinter.h"
#include "app/scenario/ScenarioDriver.h"
#include "engine/Runtime.h"
#include "game/level/Gameplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one play leaves behind for comparison. Transform and Store are text, so a mismatch can be
// read in the failure message. Hash covers the raw bytes as well and catches differences the text
// rounds away or leaves out.
struct PlayResult {
    uint64_t Hash = 0;
    std::string Transform;   // readable, for a failure message
    std::string Store;
};

// The FNV-1a hash, made to be chained: the result of one call goes in as `hash` for the next, so
// the pieces must be fed in the same order in both plays. The multiplication wraps modulo 2^64,
// which is defined for uint64_t.
uint64_t Fnv1a(uint64_t hash, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// One fresh process of the game on a store of its own, playing the level
// from the engine start to the result panel, then a few seconds more.
PlayResult PlayOnce(app::PlayMode mode, int level, const std::string& run)
{
    PlayResult result;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("bus_determinism_" + std::to_string(::getpid()) + "_" + run);
    // Anything left under this name would give the play a store that is not empty at the start,
    // and the two plays would no longer begin alike.
    std::filesystem::remove_all(folder);
    engine::Runtime rt;
    auto services = app::GameServices::Headless(folder.string(), rt.Log());
    services->ProvideTo(rt);
    app::SceneCatalog::RegisterAll(rt);
    rt.Scenes().LoadNow(app::SceneCatalog::FirstScene);
    {
        // The inner block ends the driver's life before the services are withdrawn from the
        // runtime it was built on.
        app::ScenarioDriver driver(rt);
        EXPECT_TRUE(driver.StartLevel(mode, level, 1)) << driver.LastError();
        const std::string notice = mode == app::PlayMode::City ? "DropPassengerNotificationCity"
                                                               : "DropPassengerNotificationTerrain";
        const std::vector<std::string> script = {
            "click PlayCanvas/PlayPanel/EngineButton",
            "hold gas 1 steer 0.3 for 2",
            "drive pickup timeout 400",
            "wait-until visible PlayCanvas/PlayPanel/OpenDoorButton timeout 15",
            "click PlayCanvas/PlayPanel/OpenDoorButton",
            "wait-until visible PlayCanvas/PlayPanel/" + notice + " timeout 90",
            "drive drop timeout 400",
            "wait-until visible PlayCanvas/LevelCompletePanel timeout 15",
            "wait-real 2",
        };
        // A failed line is reported and the script goes on. ASSERT_TRUE could not be used here, as
        // it needs a function returning void.
        for (const std::string& line : script) {
            std::string error;
            EXPECT_TRUE(driver.RunLine(line, error)) << line << ": " << error;
        }
        game::Gameplay* bus = game::Gameplay::Instance.Get();
        EXPECT_NE(bus, nullptr);
        uint64_t hash = 14695981039346656037ull;
        if (bus) {
            const engine::Mat4 world = bus->GetTransform().WorldMatrix();
            hash = Fnv1a(hash, &world, sizeof(world));
            std::ostringstream text;
            const engine::Vec3 p = bus->GetTransform().Position();
            // Nine significant digits are enough to tell two different floats apart. Only the
            // position is printed, so a difference in rotation shows in Hash alone.
            text.precision(9);
            text << "bus at " << p.x << " " << p.y << " " << p.z;
            result.Transform = text.str();
        }
        const int64_t frame = rt.FrameIndex();
        const double gameTime = rt.Clock().GameTime();
        hash = Fnv1a(hash, &frame, sizeof(frame));
        hash = Fnv1a(hash, &gameTime, sizeof(gameTime));
        std::ostringstream store;
        app::StorePrinter::Print(services->Store(), store);
        result.Store = store.str();
        result.Hash = Fnv1a(hash, result.Store.data(), result.Store.size());
        result.Transform += ", frame " + std::to_string(frame);
    }
    // The services leave the runtime before they are destroyed, and `rt`, declared first, outlives
    // them.
    services->WithdrawFrom(rt);
    services.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

struct DeterminismCase {
    app::PlayMode Mode;
    const char* Name;
    int Level;
};

class Determinism : public testing::TestWithParam<DeterminismCase> {};

TEST_P(Determinism, TheSameScriptEndsInTheSameStateTwice)
{
    const DeterminismCase c = GetParam();
    PlayResult first = PlayOnce(c.Mode, c.Level, "first");
    // Shift the heap about so that anything keyed on addresses shows.
    std::vector<std::unique_ptr<char[]>> ballast;
    // The 199 blocks run from 97 to 19303 bytes and stay allocated through the second play, so its
    // allocations are likely to land elsewhere.
    for (int i = 1; i < 200; ++i)
        ballast.push_back(std::make_unique<char[]>(static_cast<size_t>(i) * 97));
    PlayResult second = PlayOnce(c.Mode, c.Level, "second");
    // Two empty stores would compare equal and prove nothing.
    ASSERT_FALSE(first.Store.empty());
    EXPECT_EQ(first.Transform, second.Transform);
    EXPECT_EQ(first.Store, second.Store);
    EXPECT_EQ(first.Hash, second.Hash) << "the same to the printed precision, not to the bit";
}

INSTANTIATE_TEST_SUITE_P(Levels, Determinism,
                         testing::Values(DeterminismCase{app::PlayMode::Green, "Green", 1},
                                         DeterminismCase{app::PlayMode::Snow, "Snow", 4},
                                         DeterminismCase{app::PlayMode::City, "City", 2}),
                         [](const testing::TestParamInfo<DeterminismCase>& info) {
                             // Gives Green1, Snow4 and City2. The names must be unique and hold
                             // only letters, digits and underscores.
                             return std::string(info.param.Name) + std::to_string(info.param.Level);
                         });

} // namespace
