#pragma once
#include "engine/GameClock.h"
#include "engine/Routine.h"
#include "engine/WeakRef.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;
class DiagnosticLog;

// Runs timed sequences and delayed calls once per frame, after the updates.
// Every entry belongs to a behaviour and goes when the behaviour goes.
class Scheduler {
public:
    Scheduler(const GameClock& clock, DiagnosticLog& log) : clock_(clock), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void Start(Behaviour& owner, Routine routine);
    void Invoke(Behaviour& owner, const std::string& name, double gameSeconds, std::function<void()> fn);
    bool IsInvoking(const Behaviour& owner, const std::string& name) const;
    void CancelOwner(const Behaviour& owner);

    // Resumes every entry whose wait is over. Entries added while this runs
    // are first looked at next frame.
    void Tick(int64_t frameIndex);

    size_t Count() const;
    const GameClock& Clock() const { return clock_; }
    int64_t CurrentFrame() const { return frame_; }
    DiagnosticLog& Log() { return log_; }

private:
    struct Entry {
        const Behaviour* Owner = nullptr;
        std::weak_ptr<LifeToken> OwnerLife;
        Routine::Handle Coroutine = nullptr;
        std::function<void()> Call;
        std::string Name;
        int64_t CallDeadline = 0;
        bool Dead = false;
    };
    bool IsDue(const Entry& e) const;
    void Resume(Entry& e);
    void Compact();

    const GameClock& clock_;
    DiagnosticLog& log_;
    std::vector<std::unique_ptr<Entry>> entries_;
    int64_t frame_ = 0;
    bool ticking_ = false;
};

} // namespace engine
