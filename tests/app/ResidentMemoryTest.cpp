/*
 * Checks two layers of giving resident memory back: functions that find a library's mapped code
 * and release pages of the running process, and a keeper that decides when to do so. The keeper
 * gets fake hooks for the resident size, the release and the load count, and is polled once per
 * simulated frame, so its timing can be checked to the frame and to the byte. The tests that touch
 * the real process are built only on Linux with glibc.
 */
#include "app/ResidentMemory.h"
#include "app/ResidentMemoryKeeper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <unistd.h>
#include <vector>

namespace {

using app::ResidentMemory;
using app::ResidentMemoryKeeper;

TEST(ResidentMemoryTest, OnlyTheCompilerLibraryCounts)
{
    // The file name decides, not the folder: libz under /opt/libLLVM-15 is refused although its
    // path holds the name, and libLLVMSupport.a is refused although it begins the same way.
    const struct {
        const char* Path;
        bool IsCompiler;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", true},
        {"/usr/lib/libLLVM.so", true},
        {"libLLVM-17.so", true},
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", false},
        {"/usr/lib/x86_64-linux-gnu/libLLVMSupport.a", false},
        {"/opt/libLLVM-15/lib/libz.so.1", false},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResidentMemory::IsCompilerLibrary(c.Path), c.IsCompiler) << c.Path;
}

#if defined(__linux__) && defined(__GLIBC__)
TEST(ResidentMemoryTest, CodeOfALibraryHoldsItsFunctionsPageAligned)
{
    // getpid belongs to libc, so its address is a known point that the returned ranges have to
    // cover.
    const auto libc = ResidentMemory::CodeOf([](const std::string& path) { return path.find("/libc.so") != std::string::npos; });
    ASSERT_FALSE(libc.empty());
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t function = reinterpret_cast<uintptr_t>(&::getpid);
    bool isInside = false;
    for (const auto& r : libc) {
        EXPECT_EQ(r.Begin % page, 0u);
        EXPECT_EQ(r.End % page, 0u);
        EXPECT_LT(r.Begin, r.End);
        // Ranges are half-open: End is the first address past the code.
        isInside = isInside || (function >= r.Begin && function < r.End);
    }
    EXPECT_TRUE(isInside);
    EXPECT_TRUE(ResidentMemory::CodeOf([](const std::string&) { return false; }).empty());
}

TEST(ResidentMemoryTest, ReleaseKeepsWhatIsLiveAndEveryLibraryRunnable)
{
    // About 4 MB of numbers equal to their own index, so a live page lost or zeroed by a release
    // shows up as a wrong value.
    std::vector<int> live(1 << 20);
    std::iota(live.begin(), live.end(), 0);
    {
        // Freed memory in the middle of the heap is what the release returns.
        std::vector<std::vector<char>> freed(64, std::vector<char>(64 << 10, 'x'));
    }
    EXPECT_GT(ResidentMemory::ResidentBytes(), 0u);
    ResidentMemory::Release(false);
    ResidentMemory::Release(true);
    // A step of 4099 ints is about 16 KB, which samples the whole array quickly and lands at a
    // shifting place within the pages.
    for (size_t i = 0; i < live.size(); i += 4099)
        ASSERT_EQ(live[i], static_cast<int>(i));
    EXPECT_EQ(std::strlen("still runs"), 10u);
    EXPECT_GT(::getpid(), 0);
}
#endif

// A pretend process: tests raise Resident and Loads by hand, while each release is recorded with
// its flag and takes 10 MB off Resident. That drop is what lets a test tell a baseline taken after
// a release from one taken before.
struct KeeperFixture {
    static constexpr size_t MB = size_t{1} << 20;
    size_t Resident = 100 * MB;
    int Loads = 0;
    std::vector<bool> Released; // isAllCode of each release
    // The hooks capture this, so the fixture has to outlive the keeper; the tests declare it first
    // for that reason.
    ResidentMemoryKeeper::Hooks Hooks()
    {
        return {[this] { return Resident; }, [this](bool isAllCode) { Released.push_back(isAllCode), Resident -= 10 * MB; },
                [this] { return Loads; }};
    }
    void Frames(ResidentMemoryKeeper& keeper, int n)
    {
        for (int i = 0; i < n; ++i)
            keeper.PollFrame();
    }
};

TEST(ResidentMemoryKeeperTest, ReleasesTheCompilerOnceGrownByAStepCountingFromWhatWasLeft)
{
    KeeperFixture f;
    ResidentMemoryKeeper keeper(f.Hooks());
    f.Frames(keeper, ResidentMemoryKeeper::SettleFrames); // the start's settling release
    ASSERT_EQ(f.Released, std::vector<bool>{true});

    // One byte short of the step, 50 polls release nothing; the missing byte then triggers a
    // release at the very next poll.
    f.Resident += ResidentMemoryKeeper::GrowthBytes - 1;
    f.Frames(keeper, 50);
    EXPECT_EQ(f.Released.size(), 1u);
    f.Resident += 1;
    f.Frames(keeper, 1);
    EXPECT_EQ(f.Released, (std::vector<bool>{true, false}));

    // Counted from what the release left, not from where it was before.
    f.Resident += ResidentMemoryKeeper::GrowthBytes - 1;
    // With G for GrowthBytes, the first release left 90 MB and the second 80 MB + G. Resident is
    // now one byte less than G above that, so nothing may happen.
    f.Frames(keeper, 50);
    EXPECT_EQ(f.Released.size(), 2u);
    EXPECT_EQ(keeper.Releases(), 2);
}

TEST(ResidentMemoryKeeperTest, EachSceneLoadSettlesIntoOneReleaseOfAllCode)
{
    KeeperFixture f;
    ResidentMemoryKeeper keeper(f.Hooks());
    f.Frames(keeper, ResidentMemoryKeeper::SettleFrames + 100);
    ASSERT_EQ(f.Released, std::vector<bool>{true});

    // A load starts the count again: one release of everything SettleFrames
    // after it, whatever the growth, and none after that while nothing grows.
    f.Loads = 1;
    // A load is noticed by polling the count, and the poll that first sees the change is already
    // the first of the SettleFrames.
    f.Frames(keeper, ResidentMemoryKeeper::SettleFrames - 1);
    EXPECT_EQ(f.Released.size(), 1u);
    f.Frames(keeper, 1);
    EXPECT_EQ(f.Released, (std::vector<bool>{true, true}));
    f.Frames(keeper, 300);
    EXPECT_EQ(f.Released.size(), 2u);

    // Two loads close together settle once, after the later.
    f.Loads = 2;
    f.Frames(keeper, 5);
    f.Loads = 3;
    f.Frames(keeper, ResidentMemoryKeeper::SettleFrames);
    EXPECT_EQ(f.Released, (std::vector<bool>{true, true, true}));
}

TEST(ResidentMemoryKeeperTest, TheFirstBurstAfterALoadReleasesAllCodeUnlessItHasGone)
{
    KeeperFixture f;
    ResidentMemoryKeeper keeper(f.Hooks());
    f.Frames(keeper, ResidentMemoryKeeper::SettleFrames);
    ASSERT_EQ(f.Released, std::vector<bool>{true});

    // A load, then its first frames grow twice: everything, then the compiler only.
    f.Loads = 1;
    f.Frames(keeper, 2);
    // Growth acts at the next poll, without waiting for the settling count to run out.
    f.Resident += ResidentMemoryKeeper::GrowthBytes;
    f.Frames(keeper, 1);
    f.Resident += ResidentMemoryKeeper::GrowthBytes;
    f.Frames(keeper, 1);
    EXPECT_EQ(f.Released, (std::vector<bool>{true, true, false}));

    // Released by hand (the quality probe's choice) before any growth: the
    // next burst needs the compiler's pages only.
    f.Loads = 2;
    f.Frames(keeper, 1);
    keeper.ReleaseNow();
    f.Resident += ResidentMemoryKeeper::GrowthBytes;
    f.Frames(keeper, 1);
    // ReleaseNow goes through the same hook, so the last two entries are the release by hand and
    // the burst after it.
    EXPECT_EQ(f.Released, (std::vector<bool>{true, true, false, true, false}));
}

} // namespace
