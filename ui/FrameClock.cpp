#include "ui/FrameClock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <utility>

namespace hopwick {

namespace {

// Screens that report nothing sensible are taken for the common 60 Hz.
constexpr double kUsualRefreshHz = 60;
constexpr double kLowestRefreshHz = 20;
constexpr double kHighestRefreshHz = 500;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

FrameClock::FrameClock(QWidget& window, Present present)
    : window_(window),
      present_(std::move(present)),
      source_(QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? Source::DisplayCallbacks
                                                                                 : Source::RefreshTimer) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &FrameClock::OnBeat);
}

QWindow* FrameClock::Window() const { return window_.windowHandle(); }

void FrameClock::Start() {
    if (running_) return;
    running_ = true;
    const QScreen* screen = window_.screen();
    double hz = screen != nullptr ? screen->refreshRate() : kUsualRefreshHz;
    if (!(hz >= kLowestRefreshHz && hz <= kHighestRefreshHz)) hz = kUsualRefreshHz;
    periodNs_ = std::llround(1e9 / hz);
    if (source_ == Source::DisplayCallbacks) {
        QWindow* window = Window();
        if (window == nullptr) return;
        window->installEventFilter(this);
        if (!requested_) {
            requested_ = true;
            window->requestUpdate();
        }
        return;
    }
    gridStartNs_ = NowNs();
    lastBeat_ = -1;
    ScheduleBeat();
}

void FrameClock::Stop() {
    running_ = false;
    timer_.stop();
}

void FrameClock::ScheduleBeat() {
    const std::int64_t next = gridStartNs_ + (lastBeat_ + 1) * periodNs_;
    const std::int64_t wait = next - NowNs();
    // Whole milliseconds, rounded up: a beat is never taken early, and the
    // grid keeps the rate.
    timer_.start(wait <= 0 ? 0 : static_cast<int>((wait + 999'999) / 1'000'000));
}

void FrameClock::OnBeat() {
    if (!running_) return;
    const std::int64_t now = NowNs();
    const std::int64_t beat = (now - gridStartNs_) / periodNs_;
    if (beat > lastBeat_) {
        // Beats missed while the program was busy are skipped, not made up.
        lastBeat_ = beat;
        present_(now - (gridStartNs_ + beat * periodNs_));
    }
    if (running_) ScheduleBeat();
}

bool FrameClock::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::UpdateRequest || watched != Window() || !requested_) return false;
    requested_ = false;
    if (!running_) return false;
    present_(0);
    // Asked again once the frame is drawn: the compositor answers when it
    // has shown it and wants the next.
    if (running_ && Window() != nullptr) {
        requested_ = true;
        Window()->requestUpdate();
    }
    // The frame drew what changes; the rest of the window paints itself
    // when it needs to.
    return true;
}

}  // namespace hopwick
