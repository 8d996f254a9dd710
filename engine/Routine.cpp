/*
 * Turns co_await into a wait record for the scheduler: each awaitable resets the promise's Wait,
 * then stores its kind, the current frame and, where needed, a deadline or condition. The
 * promise's Owner must be set before the coroutine reaches a wait, as it is read there without a
 * check. A Routine destroys its coroutine unless Release or a move has taken the handle.
 */
#include "engine/Routine.h"

#include "engine/DiagnosticLog.h"
#include "engine/Scheduler.h"

#include <exception>
#include <stdexcept>

namespace engine {

void Routine::promise_type::unhandled_exception()
{
    // A timed sequence that throws ends there; the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        if (Owner)
            Owner->Log().Write(std::string("timed sequence ended by an exception: ") + e.what());
    } catch (...) {
        if (Owner)
            Owner->Log().Write("timed sequence ended by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept
{
    // A self-move would otherwise destroy the very coroutine it should keep.
    if (this != &o) {
        if (handle_)
            handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine()
{
    if (handle_)
        handle_.destroy();
}

void WaitGameSeconds::await_suspend(Routine::Handle h) const
{
    auto& p = h.promise();
    p.Wait = {};
    p.Wait.What = WaitSpec::Kind::GameUntil;
    // Game ticks are already scaled: at game time 5 s a 2 s wait ends at tick 7,000,000,000, and a
    // time scale of 0 holds it there.
    p.Wait.Deadline = p.Owner->Clock().GameTicks() + GameClock::ToTicks(Seconds);
    p.Wait.Frame = p.Owner->CurrentFrame();
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const
{
    auto& p = h.promise();
    p.Wait = {};
    p.Wait.What = WaitSpec::Kind::RealUntil;
    p.Wait.Deadline = p.Owner->Clock().RealTicks() + GameClock::ToTicks(Seconds);
    p.Wait.Frame = p.Owner->CurrentFrame();
}

void WaitUntil::await_suspend(Routine::Handle h)
{
    auto& p = h.promise();
    p.Wait = {};
    p.Wait.What = WaitSpec::Kind::Until;
    p.Wait.Condition = std::move(Condition);
    p.Wait.Frame = p.Owner->CurrentFrame();
}

void NextFrame::await_suspend(Routine::Handle h) const
{
    auto& p = h.promise();
    p.Wait = {};
    p.Wait.What = WaitSpec::Kind::NextFrame;
    p.Wait.Frame = p.Owner->CurrentFrame();
}

} // namespace engine
