#pragma once

#include <cstdint>

namespace hopwick {

// The game's ticks on a front end's clock (nanoseconds, any origin): each
// tick due at a fixed time from the start, so rounding never adds up to
// drift. After a stall at most `mostCatchUp` ticks are run at once and the
// rest of the missed moments are let go: a game skips them, a replay plays
// on from there a little later than planned (its ticks come from its script,
// so none of them is lost).
class TickSchedule {
public:
    static constexpr std::int64_t kTickNanoseconds = 15'625'000;  // 64 a second
    static constexpr std::int64_t kMostCatchUp = 3;

    // 64 x `speed` ticks a second.
    explicit TickSchedule(double speed = 1, std::int64_t mostCatchUp = kMostCatchUp);

    // The ticks due at `nowNs`, counted as run. The first call after a
    // restart starts the schedule, with its first tick due at once.
    std::int64_t Due(std::int64_t nowNs);
    // Time spent without ticks (a box, a hidden window) is not made up for.
    void Restart() { started_ = false; }
    bool started() const { return started_; }
    // When the next tick is due; only once started.
    std::int64_t NextDueNs() const { return DueAt(ticksRun_); }
    // How far `nowNs` is past the moment the last tick run was due, in
    // ticks: 0 to 1, and 1 before any tick.
    double SinceLastTick(std::int64_t nowNs) const;

private:
    std::int64_t DueAt(std::int64_t tick) const;

    double tickNs_;
    std::int64_t mostCatchUp_;
    bool started_ = false;
    std::int64_t start_ = 0;
    std::int64_t ticksRun_ = 0;
};

}  // namespace hopwick
