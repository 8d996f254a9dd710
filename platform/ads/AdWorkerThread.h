#pragma once
#include "platform/ads/AdTimeSource.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

// The simulated ad network's own thread: a queue of tasks, each due after a
// delay in seconds, run one at a time in due order and, for the same due
// time, in the order posted. All of the network's timing and event delivery
// happens here, as a real SDK's does on its thread.
//
// Its time is either the steady clock (seconds since the worker started) or
// a manual clock that starts at 0 and moves only when told (AdvanceTo); on
// the manual clock a task runs once the clock has reached its due time.
class AdWorkerThread {
public:
    explicit AdWorkerThread(AdTimeSource source = AdTimeSource::Steady);
    ~AdWorkerThread(); // stops: pending tasks are dropped, a running one finishes
    AdWorkerThread(const AdWorkerThread&) = delete;
    AdWorkerThread& operator=(const AdWorkerThread&) = delete;

    // Ignored once stopped.
    void Post(double delaySeconds, std::function<void()> task);
    // The worker's time in seconds, by its source.
    double NowSeconds() const;
    // Manual clock only: moves the time on to `time` (never back) and wakes
    // the thread to run what has come due. Ignored on the steady clock.
    void AdvanceTo(std::chrono::nanoseconds time);
    // Blocks until no task is running and none is due; tasks due later stay
    // queued. Called from a task it returns at once rather than wait for itself.
    void WaitIdle();
    // Must not be called from a task: the thread cannot join itself.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    using Time = std::chrono::nanoseconds; // since the start, or as told
    using TaskKey = std::pair<Time, uint64_t>;

    void Run();
    Time Now() const;    // with mutex_ held
    bool IsIdle() const; // with mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<TaskKey, std::function<void()>> tasks_;
    uint64_t nextSequence_ = 0;
    bool isRunningTask_ = false;
    bool isStopping_ = false;
    const AdTimeSource source_;
    const Clock::time_point start_;
    Time manualNow_{0};
    std::thread thread_; // last: it starts once everything above exists
};

} // namespace platform
