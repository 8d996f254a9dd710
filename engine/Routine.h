#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Scheduler;

// What a suspended timed sequence is waiting for.
struct WaitSpec {
    enum class Kind { None, GameUntil, RealUntil, Until, NextFrame };
    Kind What = Kind::None;
    int64_t Deadline = 0;            // ticks, for GameUntil / RealUntil
    std::function<bool()> Condition; // for Until
    int64_t Frame = 0;               // frame index the wait was made in
};

// A timed sequence: a C++20 coroutine that waits on the engine's clocks.
// Write `co_await WaitGameSeconds(2.0);` and the like. It does nothing until
// it is started on a behaviour (Behaviour::StartRoutine).
class Routine {
public:
    struct promise_type {
        WaitSpec Wait;
        Scheduler* Owner = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(handle_); }
    Handle Release()
    {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

// Awaitables. Each names the clock it uses.
struct WaitGameSeconds {
    explicit WaitGameSeconds(double s) : Seconds(s) {}
    double Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    explicit WaitRealSeconds(double s) : Seconds(s) {}
    double Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes on the first frame (after this one) on which the condition holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : Condition(std::move(c)) {}
    std::function<bool()> Condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

} // namespace engine
