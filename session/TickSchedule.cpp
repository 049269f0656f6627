#include "session/TickSchedule.h"

#include <algorithm>
#include <cmath>

namespace hopwick {

TickSchedule::TickSchedule(double speed, std::int64_t mostCatchUp)
    : tickNs_(static_cast<double>(kTickNanoseconds) / speed), mostCatchUp_(mostCatchUp) {}

std::int64_t TickSchedule::DueAt(std::int64_t tick) const {
    return start_ + static_cast<std::int64_t>(std::ceil(static_cast<double>(tick) * tickNs_));
}

std::int64_t TickSchedule::Due(std::int64_t nowNs) {
    if (!started_) {
        started_ = true;
        start_ = nowNs;
        ticksRun_ = 0;
    }
    // Tick k is due at start + k ticks; a clock that steps back runs none.
    const std::int64_t elapsed = nowNs - start_;
    if (elapsed < 0) return 0;
    std::int64_t due = static_cast<std::int64_t>(std::floor(static_cast<double>(elapsed) / tickNs_)) + 1 - ticksRun_;
    // Rounding of a fractional tick length must never make a tick early.
    while (due > 0 && DueAt(ticksRun_ + due - 1) > nowNs) --due;
    if (due > mostCatchUp_) {
        ticksRun_ += due - mostCatchUp_;
        due = mostCatchUp_;
    }
    if (due < 0) due = 0;
    ticksRun_ += due;
    return due;
}

double TickSchedule::SinceLastTick(std::int64_t nowNs) const {
    if (!started_ || ticksRun_ == 0) return 1;
    return std::clamp(static_cast<double>(nowNs - DueAt(ticksRun_ - 1)) / tickNs_, 0.0, 1.0);
}

}  // namespace hopwick
