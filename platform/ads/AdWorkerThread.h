#pragma once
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
// delay in real (steady-clock) seconds, run one at a time in due order and,
// for the same due time, in the order posted. All of the network's timing
// and event delivery happens here, as a real SDK's does on its thread.
class AdWorkerThread {
public:
    AdWorkerThread();
    ~AdWorkerThread(); // stops: pending tasks are dropped, a running one finishes
    AdWorkerThread(const AdWorkerThread&) = delete;
    AdWorkerThread& operator=(const AdWorkerThread&) = delete;

    // Ignored once stopped.
    void Post(double delaySeconds, std::function<void()> task);
    // Blocks until no task is running and none is due; tasks due later stay
    // queued. Called from a task it returns at once rather than wait for itself.
    void WaitIdle();
    // Must not be called from a task: the thread cannot join itself.
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    using TaskKey = std::pair<Clock::time_point, uint64_t>;

    void Run();
    bool IsIdle() const; // with mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<TaskKey, std::function<void()>> tasks_;
    uint64_t nextSequence_ = 0;
    bool isRunningTask_ = false;
    bool isStopping_ = false;
    std::thread thread_; // last: it starts once everything above exists
};

} // namespace platform
