/*
 * Runs coroutines and delayed calls as entries of one list, each tied to its behaviour by a life
 * token. Tick visits them once per frame, drops those whose owner is gone and resumes those that
 * are due. Callbacks may start or cancel entries in the middle of that loop, so while ticking_ is
 * set entries are only marked dead, and Compact removes them afterwards.
 */
#include "engine/Scheduler.h"

#include "engine/Behaviour.h"
#include "engine/DiagnosticLog.h"

#include <algorithm>

namespace engine {

Scheduler::~Scheduler()
{
    // A coroutine handle does not free its frame by itself, so sequences still waiting are
    // destroyed here.
    for (auto& e : entries_)
        if (e->Coroutine)
            e->Coroutine.destroy();
}

void Scheduler::Start(Behaviour& owner, Routine routine)
{
    if (!routine.IsValid())
        return;
    auto entry = std::make_unique<Entry>();
    entry->Owner = &owner;
    entry->OwnerLife = owner.Life();
    entry->Coroutine = routine.Release();
    entry->Coroutine.promise().Owner = this;
    // Entries live on the heap, so this pointer holds even if the routine starts others and the
    // list reallocates.
    Entry* raw = entry.get();
    entries_.push_back(std::move(entry));
    // Runs at once up to its first wait, as a caller expects ("show, then wait").
    Resume(*raw);
}

void Scheduler::Invoke(Behaviour& owner, const std::string& name, double gameSeconds, std::function<void()> fn)
{
    auto entry = std::make_unique<Entry>();
    entry->Owner = &owner;
    entry->OwnerLife = owner.Life();
    entry->Call = std::move(fn);
    entry->Name = name;
    entry->CallDeadline = clock_.GameTicks() + GameClock::ToTicks(gameSeconds);
    entries_.push_back(std::move(entry));
}

bool Scheduler::IsInvoking(const Behaviour& owner, const std::string& name) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->Dead && e->Call && e->Owner == &owner && e->Name == name;
    });
}

void Scheduler::CancelOwner(const Behaviour& owner)
{
    for (auto& e : entries_) {
        if (e->Owner == &owner && !e->Dead) {
            // Only marked, since the caller may be this very coroutine, whose frame must not be
            // destroyed while it runs.
            e->Dead = true;
        }
    }
    if (!ticking_)
        Compact();
}

bool Scheduler::IsDue(const Entry& e) const
{
    if (e.Call)
        return clock_.GameTicks() >= e.CallDeadline;
    const WaitSpec& w = e.Coroutine.promise().Wait;
    switch (w.What) {
    case WaitSpec::Kind::GameUntil: return clock_.GameTicks() >= w.Deadline;
    case WaitSpec::Kind::RealUntil: return clock_.RealTicks() >= w.Deadline;
    case WaitSpec::Kind::NextFrame: return frame_ > w.Frame;
    // With w.Frame at 10 the condition is first asked when frame_ reaches 11; an empty condition
    // counts as met.
    case WaitSpec::Kind::Until: return frame_ > w.Frame && (!w.Condition || w.Condition());
    case WaitSpec::Kind::None: return true;
    }
    return true;
}

void Scheduler::Resume(Entry& e)
{
    // Start can resume a routine from inside Tick; restoring the old value keeps CancelOwner from
    // compacting the list under the outer loop.
    bool wasTicking = ticking_;
    ticking_ = true;
    if (e.Call) {
        e.Dead = true;
        // Moved out and marked dead first, so a function that asks IsInvoking for its own name
        // gets false and can queue itself again.
        auto fn = std::move(e.Call);
        e.Call = nullptr;
        fn();
    } else {
        e.Coroutine.resume();
        if (e.Coroutine.done())
            e.Dead = true;
    }
    ticking_ = wasTicking;
}

void Scheduler::Tick(int64_t frameIndex)
{
    frame_ = frameIndex;
    ticking_ = true;
    // Indexes stay valid when callbacks append, where iterators might not.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.Dead)
            continue;
        auto life = e.OwnerLife.lock();
        if (!life || !life->Alive) {
            e.Dead = true;
            continue;
        }
        if (IsDue(e))
            Resume(e);
    }
    ticking_ = false;
    Compact();
}

void Scheduler::Compact()
{
    // Destroy the finished coroutines first: remove_if moves the survivors
    // over the dead entries and leaves only empty pointers behind.
    for (auto& e : entries_) {
        if (e->Dead && e->Coroutine) {
            e->Coroutine.destroy();
            e->Coroutine = nullptr;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->Dead; }), entries_.end());
}

size_t Scheduler::Count() const
{
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->Dead; }));
}

} // namespace engine
