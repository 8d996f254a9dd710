#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Subscribers of one ad event. Invoke calls a snapshot taken under the lock,
// so a handler may subscribe more handlers or start the next load without
// deadlocking, and subscribing from the game's thread is safe while the SDK's
// thread delivers.
template <typename... Args>
class HandlerList {
public:
    void Add(std::function<void(Args...)> handler)
    {
        if (!handler) {
            return;
        }
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }

    void Invoke(Args... args) const
    {
        std::vector<std::function<void(Args...)>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& handler : snapshot) {
            handler(args...);
        }
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void(Args...)>> handlers_;
};

} // namespace platform
