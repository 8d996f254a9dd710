#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// The two clocks. Time is counted in integer nanosecond ticks so that many
// small frame times add up exactly (ten frames of 0.1 s are exactly 1 s).
// Nothing here reads the wall clock: the frame time is passed in.
class GameClock {
public:
    static constexpr int64_t TicksPerSecond = 1'000'000'000;
    static constexpr int64_t FixedStepTicks = 20'000'000;   // the 0.02 s physics step
    static constexpr double FixedDeltaTime = 0.02;

    // Spans past about a century are held there, and NaN counts as none: a
    // wait of 1e300 s must not wrap round into a wait of nothing.
    static constexpr double MaxSeconds = 3.0e9;
    static int64_t ToTicks(double seconds);
    static double ToSeconds(int64_t ticks) { return static_cast<double>(ticks) / TicksPerSecond; }

    double GetTimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale > 0.0 ? scale : 0.0; }

    int64_t GameTicks() const { return gameTicks_; }
    int64_t RealTicks() const { return realTicks_; }
    double GameTime() const { return ToSeconds(gameTicks_); }
    double RealTime() const { return ToSeconds(realTicks_); }
    // Seconds of game time (scaled) and real time that the current frame covers.
    double DeltaTime() const { return ToSeconds(gameDelta_); }
    double RealDeltaTime() const { return ToSeconds(realDelta_); }
    int64_t GameDeltaTicks() const { return gameDelta_; }

    // Advances both clocks by one frame's real time.
    void Advance(int64_t realTicks)
    {
        if (realTicks < 0)
            realTicks = 0;
        realDelta_ = realTicks;
        gameDelta_ = static_cast<int64_t>(std::llround(static_cast<double>(realTicks) * timeScale_));
        realTicks_ += realDelta_;
        gameTicks_ += gameDelta_;
    }

private:
    double timeScale_ = 1.0;
    int64_t gameTicks_ = 0;
    int64_t realTicks_ = 0;
    int64_t gameDelta_ = 0;
    int64_t realDelta_ = 0;
};

inline int64_t GameClock::ToTicks(double seconds)
{
    if (!(seconds == seconds))
        return 0;
    const double held = seconds > MaxSeconds ? MaxSeconds : seconds < -MaxSeconds ? -MaxSeconds : seconds;
    return static_cast<int64_t>(std::llround(held * TicksPerSecond));
}

} // namespace engine
