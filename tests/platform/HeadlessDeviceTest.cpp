#include "platform/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(HeadlessDevice, RecordsRequestsInsteadOfActing)
{
    engine::DiagnosticLog log;
    platform::HeadlessDevice device(log, 1);
    EXPECT_FALSE(device.IsQuitRequested());
    EXPECT_FALSE(device.IsKeepScreenOn());

    device.OpenUrl("https://example.com/a");
    device.OpenUrl("market://details?id=x");
    device.SetKeepScreenOn(true);
    device.Log("hello");
    device.Quit();

    EXPECT_EQ(device.OpenedUrls(), (std::vector<std::string>{"https://example.com/a", "market://details?id=x"}));
    EXPECT_TRUE(device.IsKeepScreenOn());
    EXPECT_TRUE(device.IsQuitRequested());
    EXPECT_TRUE(log.Contains("hello"));
}

TEST(HeadlessDevice, RandomRangeIsRepeatableAndStaysInRange)
{
    engine::DiagnosticLog log;
    platform::HeadlessDevice first(log, 42);
    // The same seed must give the same sequence, provided both devices are asked for the same
    // ranges in the same order.
    platform::HeadlessDevice second(log, 42);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int value = first.RandomRange(-2, 3);
        EXPECT_EQ(value, second.RandomRange(-2, 3));
        EXPECT_GE(value, -2);
        EXPECT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 5u); // every value of the range turns up

    // The upper bound is exclusive, so 5 to 6 can only give 5. An empty or reversed range gives
    // the lower bound.
    EXPECT_EQ(first.RandomRange(7, 7), 7);
    EXPECT_EQ(first.RandomRange(7, 3), 7);
    EXPECT_EQ(first.RandomRange(5, 6), 5);
    // The width of this range, 4294967295, does not fit in an int.
    const int wide = first.RandomRange(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

} // namespace
