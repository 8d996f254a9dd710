#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// A bounded, locked queue of work for the main thread. Other threads push;
// the frame drains it at its start. A producer on another thread waits for
// room (up to a time-out) rather than losing work; the main thread itself
// never waits on its own queue.
class MainThreadQueue {
public:
    explicit MainThreadQueue(size_t capacity = 1024);

    // False when the queue stayed full for the whole time-out (the work is not queued).
    bool Push(std::function<void()> work, std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));
    bool TryPush(std::function<void()> work);
    // Runs everything queued before the call; work queued while it runs waits for the next drain.
    size_t Drain();
    size_t Size() const;
    size_t Capacity() const { return capacity_; }
    bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // The runtime's thread; set when the runtime is made.
    void BindToCurrentThread() { mainThread_ = std::this_thread::get_id(); }

private:
    size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::deque<std::function<void()>> work_;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

} // namespace engine
