/*
 * Hands work to the draining thread through one deque under one mutex, with a condition variable
 * that wakes waiting producers after a drain.
 */
#include "engine/MainThreadQueue.h"

namespace engine {

MainThreadQueue::MainThreadQueue(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

bool MainThreadQueue::Push(std::function<void()> work, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (work_.size() >= capacity_) {
        // Waiting here would block the thread that is meant to drain, so a full queue refuses at
        // once.
        if (IsMainThread())
            return false;
        if (!room_.wait_for(lock, timeout, [&] { return work_.size() < capacity_; }))
            return false;
    }
    work_.push_back(std::move(work));
    return true;
}

bool MainThreadQueue::TryPush(std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    if (work_.size() >= capacity_)
        return false;
    work_.push_back(std::move(work));
    return true;
}

size_t MainThreadQueue::Drain()
{
    std::deque<std::function<void()>> batch;
    {
        // The lock covers just the swap: work that pushes more work would otherwise deadlock on
        // the mutex.
        std::lock_guard lock(mutex_);
        batch.swap(work_);
    }
    room_.notify_all();
    for (auto& w : batch)
        if (w)
            w();
    return batch.size();
}

size_t MainThreadQueue::Size() const
{
    std::lock_guard lock(mutex_);
    return work_.size();
}

} // namespace engine
