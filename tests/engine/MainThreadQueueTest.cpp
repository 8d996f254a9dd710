/*
 * Exercises the bounded queue through which other threads hand work to the main thread: they push
 * closures, and a drain, made by a frame or called directly, runs them there.
 */
#include "engine/MainThreadQueue.h"
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

TEST(MainThreadQueue, SeveralProducersLoseNothingAndWorkRunsOnTheMainThread)
{
    Runtime rt;
    constexpr int kProducers = 6;
    constexpr int kEach = 2000;
    int total = 0;   // touched only by drained work, so only by this thread
    std::atomic<bool> wrongThread{false};
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                ASSERT_TRUE(rt.MainQueue().Push([&] {
                    if (std::this_thread::get_id() != mainId)
                        wrongThread = true;
                    ++total;
                }));
            ++done;
        });
    // The frame drains the bounded queue; producers wait for room rather than dropping work.
    while (done.load() < kProducers || rt.MainQueue().Size() > 0)
        rt.Frame(0.016);
    // Joining has to wait until the loop is done: a producer blocked on a full queue is freed by a
    // drain, so joining first could hang.
    for (auto& t : producers)
        t.join();
    EXPECT_EQ(total, kProducers * kEach);
    EXPECT_FALSE(wrongThread);
}

TEST(MainThreadQueue, BoundedAndNeverBlocksTheMainThread)
{
    MainThreadQueue q(2);
    EXPECT_TRUE(q.TryPush([] {}));
    EXPECT_TRUE(q.Push([] {}));
    EXPECT_FALSE(q.TryPush([] {}));
    EXPECT_FALSE(q.Push([] {})) << "the main thread must not wait on its own queue";
    int ran = 0;
    q.TryPush([] {});
    // The capacity is 2 and the pushes beyond it were refused, so just two closures are left to
    // run.
    EXPECT_EQ(q.Drain(), 2u);
    EXPECT_TRUE(q.Push([&] {
        ++ran;
        EXPECT_TRUE(q.TryPush([&] { ++ran; }));   // queued during a drain: next drain
    }));
    q.Drain();
    EXPECT_EQ(ran, 1);
    q.Drain();
    EXPECT_EQ(ran, 2);
}
