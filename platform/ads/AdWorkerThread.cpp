/*
 * Runs delayed tasks on one thread from a map sorted by due time. Post, AdvanceTo and Stop change
 * the shared state under one mutex and signal the loop in Run, which looks at the front of the
 * queue again after every wake. WaitIdle sleeps on a second condition that Run signals after each
 * task and Stop signals at the end.
 */
#include "platform/ads/AdWorkerThread.h"

#include <algorithm>

namespace platform {

namespace {

// Keeps a silly delay from overflowing the clock's arithmetic.
constexpr double LongestDelaySeconds = 365.0 * 24.0 * 3600.0;

} // namespace

AdWorkerThread::AdWorkerThread(AdTimeSource source)
    : source_(source)
    , start_(Clock::now())
    , thread_([this] { Run(); })
{
}

AdWorkerThread::~AdWorkerThread()
{
    Stop();
}

void AdWorkerThread::Post(double delaySeconds, std::function<void()> task)
{
    // Negative delays and NaN mean "now".
    const double delay = delaySeconds > 0.0 ? std::min(delaySeconds, LongestDelaySeconds) : 0.0;
    const auto wait = std::chrono::duration_cast<Time>(std::chrono::duration<double>(delay));
    {
        std::lock_guard lock(mutex_);
        if (isStopping_) {
            return;
        }
        // The sequence number keeps keys unique, so tasks due at the same moment both stay:
        // numbers 4 and 5 at 2 s run in that order.
        tasks_.emplace(TaskKey{Now() + wait, nextSequence_++}, std::move(task));
    }
    wake_.notify_one();
}

AdWorkerThread::Time AdWorkerThread::Now() const
{
    if (source_ == AdTimeSource::Manual) {
        return manualNow_;
    }
    return std::chrono::duration_cast<Time>(Clock::now() - start_);
}

double AdWorkerThread::NowSeconds() const
{
    std::lock_guard lock(mutex_);
    return std::chrono::duration<double>(Now()).count();
}

void AdWorkerThread::AdvanceTo(std::chrono::nanoseconds time)
{
    {
        std::lock_guard lock(mutex_);
        if (source_ != AdTimeSource::Manual || time <= manualNow_) {
            return;
        }
        manualNow_ = time;
    }
    wake_.notify_one();
}

bool AdWorkerThread::IsIdle() const
{
    // Stopping counts as idle, which releases waiters whose tasks were dropped.
    return isStopping_ || (!isRunningTask_ && (tasks_.empty() || tasks_.begin()->first.first > Now()));
}

void AdWorkerThread::WaitIdle()
{
    if (std::this_thread::get_id() == thread_.get_id()) {
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return IsIdle(); });
}

void AdWorkerThread::Stop()
{
    std::map<TaskKey, std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        isStopping_ = true;
        dropped.swap(tasks_); // destroyed outside the lock: they may hold the last reference to an ad
    }
    wake_.notify_all();
    idle_.notify_all();
    // A second Stop, such as the destructor's after an explicit call, finds nothing to join.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void AdWorkerThread::Run()
{
    std::unique_lock lock(mutex_);
    while (!isStopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto first = tasks_.begin();
        if (first->first.first > Now()) {
            // The manual clock moves only by AdvanceTo, which wakes the thread.
            if (source_ == AdTimeSource::Manual) {
                wake_.wait(lock);
            } else {
                // A Post may end this wait early, and the loop then picks up a task that is due
                // sooner.
                wake_.wait_until(lock, start_ + first->first.first);
            }
            continue;
        }
        std::function<void()> task = std::move(first->second);
        tasks_.erase(first);
        // Set before unlocking, or WaitIdle could see an empty queue while the task runs. The lock
        // is released so the task may call Post itself.
        isRunningTask_ = true;
        lock.unlock();
        task();
        task = nullptr; // release what it captured before reporting idle
        lock.lock();
        isRunningTask_ = false;
        idle_.notify_all();
    }
}

} // namespace platform
