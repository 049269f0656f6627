#include "ui/Replay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/GameWindow.h"

namespace hopwick {

namespace {

// A box stays open a second at the game's own pace.
constexpr double kBoxMilliseconds = 1000;

// The window shows one frame a step, and a step comes at most once a game
// tick: at higher speeds each frame shows several ticks.
constexpr std::int64_t kStepNanoseconds = GameWindow::kTickNanoseconds;

}  // namespace

Replay::Replay(GameWindow& window, sim::Playback playback, double speed)
    : window_(window),
      playback_(std::move(playback)),
      tickNanoseconds_(static_cast<double>(GameWindow::kTickNanoseconds) / speed),
      // Two steps' worth: a late wake-up catches up, a stalled window does not.
      mostTicksPerStep_(2 * static_cast<std::int64_t>(std::ceil(speed))) {
    window_.BeginReplay(static_cast<int>(std::lround(kBoxMilliseconds / speed)));
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Replay::Step);
}

void Replay::Start() {
    clock_.start();
    RestartSchedule(0);
    timer_.start(0);
}

void Replay::Step() {
    // Inside a box opened by this very step nothing more runs.
    if (stepping_ || finished_) return;
    stepping_ = true;
    const std::int64_t stepStart = clock_.nsecsElapsed();
    std::int64_t due =
        static_cast<std::int64_t>(std::floor(static_cast<double>(stepStart - scheduleStart_) / tickNanoseconds_)) +
        1 - ticksScheduled_;
    if (due > mostTicksPerStep_) {
        // Behind: play on from here, a little later than planned.
        scheduleStart_ += std::llround(static_cast<double>(due - mostTicksPerStep_) * tickNanoseconds_);
        due = mostTicksPerStep_;
    }
    while (!window_.ended() && !playback_.Done()) {
        if (playback_.NextIsTick()) {
            if (due <= 0) break;
            --due;
            ++ticksScheduled_;
        }
        window_.Deliver(*playback_.Next());
        // A box was open: its time is not made up for afterwards.
        const std::int64_t now = clock_.nsecsElapsed();
        if (now - stepStart > kStepNanoseconds) {
            RestartSchedule(now);
            break;
        }
    }
    stepping_ = false;
    if (window_.ended() || playback_.Done()) {
        Finish();
        return;
    }
    const double nextTick =
        static_cast<double>(scheduleStart_) + static_cast<double>(ticksScheduled_) * tickNanoseconds_;
    const double wakeAt = std::max(nextTick, static_cast<double>(stepStart + kStepNanoseconds));
    const double wait = wakeAt - static_cast<double>(clock_.nsecsElapsed());
    // Whole milliseconds, rounded up: never early.
    timer_.start(wait <= 0 ? 0 : static_cast<int>(std::ceil(wait / 1e6)));
}

void Replay::RestartSchedule(std::int64_t now) {
    scheduleStart_ = now;
    ticksScheduled_ = 0;
}

void Replay::Finish() {
    finished_ = true;
    timer_.stop();
    emit done();
}

}  // namespace hopwick
