// Plays the real window for a while and measures what a player feels: how
// evenly the ticks come, how soon a key shows on screen, how evenly a
// running player moves from frame to frame, how long a frame takes to
// paint, the time from start to the first frame, and the memory held. It
// links the game's window and starts it as app/main.cpp does; the game
// itself knows nothing of it.
//
//   hopwick-window-bench [--seconds N] [--pacing-seconds N] [--startup-runs N]
//
// Plays N seconds with keys pressed at random, then lets Tovik run for the
// pacing seconds. Prints one "name value" line per figure on standard
// output (times in milliseconds, memory in MB). Run it on Xvfb (xvfb-run),
// under a Wayland compositor, or with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/GameWindow.h"

extern char** environ;

namespace hopwick::bench {
namespace {

using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC: one clock for every process

constexpr double kTickMs = GameWindow::kTickNanoseconds / 1e6;
constexpr char kSpawnedAtVariable[] = "HOPWICK_BENCH_SPAWNED_AT_NS";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The value below which `share` of the values lie (nearest rank).
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void Print(const char* name, double value) { std::printf("%s %.3f\n", name, value); }

void PrintSpread(const std::string& name, const std::vector<double>& values) {
    Print((name + ".median").c_str(), Percentile(values, 0.5));
    Print((name + ".p99").c_str(), Percentile(values, 0.99));
    Print((name + ".max").c_str(), Percentile(values, 1.0));
}

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// How the ticks kept to their schedule. Each timer event is put in its slot
// on a 15.625 ms grid fitted to the first second of ticks, and its lateness
// in the last ten seconds is compared with the first ten: a schedule that
// keeps time stays put however late single ticks come or however many it
// drops after a stall; one that drifts walks off.
struct Keeping {
    double driftMs = 0;        // median lateness at the end minus at the start
    std::int64_t dropped = 0;  // slots that passed without a tick (after stalls)
};

Keeping KeepingOf(const std::vector<Clock::time_point>& ticks) {
    const auto since = [&](std::size_t i) { return Ms(ticks[i] - ticks.front()); };
    const auto offGrid = [](double ms) { return ms - kTickMs * std::round(ms / kTickMs); };
    std::vector<double> start;
    for (std::size_t i = 0; i < ticks.size() && since(i) < 1000; ++i) start.push_back(offGrid(since(i)));
    const double phase = Percentile(start, 0.5);

    std::vector<double> first;
    std::vector<double> last;
    std::int64_t slot = 0;
    const double end = since(ticks.size() - 1);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (i + 1 < ticks.size() && ticks[i + 1] == ticks[i]) continue;  // ticks run at once: the last one's slot
        slot = std::llround((since(i) - phase) / kTickMs);
        const double late = since(i) - phase - static_cast<double>(slot) * kTickMs;
        if (since(i) <= 10'000) first.push_back(late);
        if (since(i) >= end - 10'000) last.push_back(late);
    }
    return {Percentile(last, 0.5) - Percentile(first, 0.5), slot + 1 - static_cast<std::int64_t>(ticks.size())};
}

// Tovik as the game has him and as the last frame drew him: where on the
// surface and which picture.
using Look = std::tuple<PixelBox, PictureId>;
Look TovikLook(const Game& game) { return {PixelRect(game.scene.Tovik), game.scene.Tovik.Picture}; }

std::int32_t TovikPlace(const Game& game) {
    const Scene::ConstDrawList order = game.scene.DrawOrder();
    return static_cast<std::int32_t>(std::find(order.begin(), order.end(), &game.scene.Tovik) - order.begin());
}

Look DrawnLook(const GameWindow& window) {
    const std::int32_t place = TovikPlace(window.game());
    for (const DrawOp& op : window.shownFrame().ops) {
        if (op.object == place && op.kind == DrawKind::Picture) return {op.box, static_cast<PictureId>(op.picture)};
    }
    return {};
}

// Watches the window's ticks, frames and keys from outside: ticks and frames
// are timed by handing their events on from here, so the window stays as it is.
class Watcher final : public QObject {
public:
    explicit Watcher(GameWindow& form) : form_(form) {}

    // Called with the time the tick's timer fired and how many ticks it ran.
    std::function<void(Clock::time_point, std::uint64_t)> onTicks;
    // Called with the start and end of each frame painted.
    std::function<void(Clock::time_point, Clock::time_point)> onFrame;
    // Called when a key press reaches the window.
    std::function<void(Clock::time_point)> onKeyPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == form_.surface()) {
            const Clock::time_point start = Clock::now();
            watched->event(event);
            if (onFrame) onFrame(start, Clock::now());
            return true;
        }
        if (event->type() == QEvent::KeyPress && watched == &form_ && onKeyPress) {
            onKeyPress(Clock::now());  // the window takes it right after this
            return false;
        }
        // The window's tick timer is a QTimer; a timer event that runs ticks is it.
        if (event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched) != nullptr) {
            const Clock::time_point fired = Clock::now();
            const std::uint64_t before = form_.tickCount();
            watched->event(event);
            if (form_.tickCount() != before && onTicks) onTicks(fired, form_.tickCount() - before);
            return true;
        }
        return false;
    }

private:
    GameWindow& form_;
};

// The game's window, started as app/main.cpp starts it.
struct ShownWindow {
    GameWindow window;
    ShownWindow() {
        window.PlaceOnScreen();
        window.show();
    }
};

void SetUpApplication() {
    QApplication::setApplicationName(QStringLiteral("hopwick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hopwick.Hopwick"));
}

// --- start-up --------------------------------------------------------------

// In a child: print the time from the parent's spawn to the first frame.
int FirstFrameChild(int argc, char** argv) {
    const char* spawnedAt = std::getenv(kSpawnedAtVariable);
    if (spawnedAt == nullptr) return 2;
    const std::int64_t start = std::strtoll(spawnedAt, nullptr, 10);
    QApplication app(argc, argv);
    SetUpApplication();
    ShownWindow game;
    Watcher watcher(game.window);
    watcher.onFrame = [start](Clock::time_point, Clock::time_point) {
        std::printf("%.3f\n", static_cast<double>(NowNs() - start) / 1e6);
        std::fflush(stdout);
        std::_Exit(0);
    };
    app.installEventFilter(&watcher);
    return QApplication::exec();
}

// Starts this program again `runs` times and times each start to its first frame.
std::vector<double> MeasureStartUp(int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        int out[2];
        if (pipe(out) != 0) break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char self[] = "/proc/self/exe";
        char flag[] = "--first-frame";
        char* childArgs[] = {self, flag, nullptr};
        const std::string variable = std::string(kSpawnedAtVariable) + "=" + std::to_string(NowNs());
        std::vector<char*> environment;
        for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
        environment.push_back(const_cast<char*>(variable.c_str()));
        environment.push_back(nullptr);
        pid_t child = 0;
        const int failed = posix_spawn(&child, self, &actions, nullptr, childArgs, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (failed != 0) {
            close(out[0]);
            break;
        }
        std::string text;
        char buffer[64];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!text.empty()) times.push_back(std::strtod(text.c_str(), nullptr));
    }
    return times;
}

// --- play ------------------------------------------------------------------

// Presses keys the way a player taps them, each at a random moment of the
// tick, once Tovik has stood still for a while, and times the first frame
// that shows him changed.
class Player {
public:
    Player(GameWindow& window, std::mt19937& random) : window_(window), random_(random) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
        ScheduleStep(500);
    }

    void KeyTaken(Clock::time_point at) {
        if (pending_ && !taken_) taken_ = at;
    }

    // Lets go of the key held, at once, and presses no more.
    void Stop() {
        timer_.stop();
        if (held_ != 0) {
            QKeyEvent release(QEvent::KeyRelease, held_, Qt::NoModifier);
            QCoreApplication::sendEvent(&window_, &release);
        }
        held_ = 0;
        pending_ = false;
    }

    void Ticked(Clock::time_point at, std::uint64_t count) {
        const Look look = TovikLook(window_.game());
        if (look != lastLook_) {
            lastLook_ = look;
            lastChange_ = window_.tickCount();
        }
        if (!pending_ || !taken_) return;
        ticksSinceTaken_ += count;
        if (!tick_) tick_ = at;
    }

    void Painted(Clock::time_point end) {
        if (!pending_) return;
        if (tick_) ++framesSinceTick_;
        if (DrawnLook(window_) == before_) return;
        pending_ = false;
        latencies.push_back(Ms(end - pressedAt_));
        ticksBeforeEffect.push_back(static_cast<double>(ticksSinceTaken_));
        if (tick_) {  // moved by a tick rather than turned by the key itself
            tickWait.push_back(Ms(*tick_ - *taken_));
            tickToFrame.push_back(Ms(end - *tick_));
            framesAfterTick.push_back(static_cast<double>(framesSinceTick_));
        }
        ScheduleStep(std::uniform_int_distribution<int>(0, 30)(random_));
    }

    std::vector<double> latencies;         // press to the first frame that shows it
    std::vector<double> ticksBeforeEffect;  // ticks from the window taking the key to that frame
    std::vector<double> tickWait;          // the window taking the key to the tick that moves Tovik
    std::vector<double> tickToFrame;       // that tick to the frame that shows it
    std::vector<double> framesAfterTick;   // frames painted from that tick to the one that shows it
    int withoutEffect = 0;

private:
    static constexpr int kKeys[] = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up};
    static constexpr std::uint64_t kStillTicks = 8;

    void ScheduleStep(int ms) { timer_.start(ms); }

    void Send(QEvent::Type type, int key) {
        QCoreApplication::postEvent(&window_, new QKeyEvent(type, key, Qt::NoModifier));
    }

    void Step() {
        if (held_ != 0) {  // let go, then wait a little before the next press
            Send(QEvent::KeyRelease, held_);
            held_ = 0;
            if (pending_) ++withoutEffect;
            pending_ = false;
            ScheduleStep(std::uniform_int_distribution<int>(20, 60)(random_));
            return;
        }
        if (window_.tickCount() < lastChange_ + kStillTicks) {
            ScheduleStep(std::uniform_int_distribution<int>(5, 20)(random_));
            return;
        }
        held_ = kKeys[next_++ % std::size(kKeys)];
        before_ = DrawnLook(window_);
        taken_.reset();
        tick_.reset();
        ticksSinceTaken_ = 0;
        framesSinceTick_ = 0;
        pending_ = true;
        pressedAt_ = Clock::now();
        Send(QEvent::KeyPress, held_);
        // A press that shows nothing (against a wall) is let go after a while.
        ScheduleStep(1000);
    }

    GameWindow& window_;
    std::mt19937& random_;
    QTimer timer_;
    int held_ = 0;
    std::size_t next_ = 0;
    bool pending_ = false;
    Look before_;
    Look lastLook_;
    std::uint64_t lastChange_ = 0;
    Clock::time_point pressedAt_;
    std::optional<Clock::time_point> taken_;
    std::optional<Clock::time_point> tick_;
    std::uint64_t ticksSinceTaken_ = 0;
    int framesSinceTick_ = 0;
};

// --- pacing ------------------------------------------------------------------

// Tovik runs right on level 1-1's open ground, again and again, while every
// frame is noted: the moment it was drawn for and where it drew him. Frames
// are judged on the display's clock: the refresh timer's period on X11, or
// the compositor's own cadence of frame callbacks (their median interval).
// A frame that comes two periods after the last leaves a period showing the
// same picture: that counts as a displayed frame that did not move evenly.
class Pacer {
public:
    // Room for the frames of `seconds` is taken now, so that it does not
    // show as the game's memory growing.
    Pacer(GameWindow& window, int seconds) : window_(window) {
        samples_.reserve(static_cast<std::size_t>(seconds) * 250);
    }

    void Start() {
        Game& game = window_.game();
        // Nothing crosses his path; the walkers wait below the screen.
        game.scene.Wumpet.Top = 10000;
        game.scene.Zorbin.Top = 10000;
        game.scene.Tovik.Left = kFrom;
        running_ = true;
        // Straight to the game: a compositor without a keyboard, as Weston's
        // headless one, gives the window no key.
        game.KeyDown(kKeyRight);
    }

    void Stop() {
        running_ = false;
        window_.game().KeyUp(kKeyRight);
    }

    void Ticked() {
        // Back to the start before the level's end: a jump drawn as it ends.
        if (running_ && window_.game().scene.Tovik.Left > kTo) window_.game().scene.Tovik.Left = kFrom;
    }

    void Painted() {
        if (!running_) return;
        const Game& game = window_.game();
        samples_.push_back({window_.shownAtNs(), std::get<0>(DrawnLook(window_)).x, PixelRect(game.scene.Tovik).x,
                            game.scene.Tovik.Left, game.XSpeed == 50 && game.YSpeed == 0});
    }

    void Report() const {
        const bool callbacks = window_.frameClock().source() == FrameClock::Source::DisplayCallbacks;
        std::printf("pacing.source %s\n", callbacks ? "frame-callbacks" : "refresh-timer");
        const double period = callbacks ? MedianInterval() : static_cast<double>(window_.frameClock().periodNs());
        Print("pacing.refresh_hz", 1e9 / period);
        Print("pacing.advance_px", kPixelsPerNs * period);
        const Judged drawn = Judge(period, &Sample::drawnX);
        Print("pacing.frames_displayed", static_cast<double>(drawn.displayed));
        Print("pacing.even_percent", drawn.EvenPercent());
        Print("pacing.repeated_frames", static_cast<double>(drawn.repeated));
        // For comparison: each frame showing where the last tick left him.
        Print("pacing.even_percent_ticks_only", Judge(period, &Sample::tickedX).EvenPercent());
    }

private:
    static constexpr float kFrom = 600;
    static constexpr float kTo = 17500;
    // Frames while he runs at full speed, well clear of a restart.
    static constexpr float kSteadyFrom = kFrom + 600;
    // 50 twips a tick, 64 ticks a second.
    static constexpr double kPixelsPerNs = 50.0 / kTwipsPerPixel / static_cast<double>(GameWindow::kTickNanoseconds);

    struct Sample {
        std::int64_t atNs;
        int drawnX;
        int tickedX;  // where the last tick left him
        float left;
        bool running;
    };

    struct Judged {
        std::int64_t even = 0;
        std::int64_t displayed = 0;
        std::int64_t repeated = 0;
        double EvenPercent() const { return 100.0 * static_cast<double>(even) / static_cast<double>(displayed); }
    };

    bool Steady(std::size_t i) const {
        const Sample& a = samples_[i - 1];
        const Sample& b = samples_[i];
        return a.running && b.running && a.left >= kSteadyFrom && b.left >= a.left;
    }

    double MedianInterval() const {
        std::vector<double> intervals;
        for (std::size_t i = 1; i < samples_.size(); ++i) {
            if (Steady(i)) intervals.push_back(static_cast<double>(samples_[i].atNs - samples_[i - 1].atNs));
        }
        return Percentile(intervals, 0.5);
    }

    // Displayed frames that moved him within a pixel of his speed times the
    // time since the last one, judging his place by `x`.
    Judged Judge(double period, int Sample::*x) const {
        Judged judged;
        for (std::size_t i = 1; i < samples_.size(); ++i) {
            if (!Steady(i)) continue;
            const Sample& a = samples_[i - 1];
            const Sample& b = samples_[i];
            const double elapsed = static_cast<double>(b.atNs - a.atNs);
            const std::int64_t periods = std::max<std::int64_t>(1, std::llround(elapsed / period));
            judged.displayed += periods;
            judged.repeated += periods - 1;
            if (periods == 1 && std::abs(b.*x - a.*x - kPixelsPerNs * elapsed) <= 1.0) ++judged.even;
        }
        return judged;
    }

    GameWindow& window_;
    bool running_ = false;
    std::vector<Sample> samples_;
};

int Play(int argc, char** argv, int seconds, int pacingSeconds, int startupRuns) {
    const std::vector<double> startUp = MeasureStartUp(startupRuns);
    QApplication app(argc, argv);
    SetUpApplication();

    ShownWindow game;
    GameWindow& window = game.window;
    std::mt19937 random(20240611);
    Player player(window, random);
    Pacer pacer(window, pacingSeconds);
    Watcher watcher(window);

    // The records are given their memory now, so that filling them does not
    // show as the game's memory growing.
    const auto room = static_cast<std::size_t>(seconds + pacingSeconds + 5) * 150;
    std::vector<Clock::time_point> ticks(room);
    std::vector<double> paints(room);
    ticks.clear();
    paints.clear();
    watcher.onTicks = [&](Clock::time_point at, std::uint64_t count) {
        for (std::uint64_t i = 0; i < count; ++i) ticks.push_back(at);
        player.Ticked(at, count);
        pacer.Ticked();
    };
    watcher.onKeyPress = [&](Clock::time_point at) { player.KeyTaken(at); };
    watcher.onFrame = [&](Clock::time_point start, Clock::time_point end) {
        paints.push_back(Ms(end - start));
        player.Painted(end);
        pacer.Painted();
    };
    app.installEventFilter(&watcher);

    std::vector<double> rss;  // one sample a second
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { rss.push_back(ResidentMb()); });
    sampler.start(1000);
    bool ended = false;
    QObject::connect(&window, &GameWindow::programEnded, [&] { ended = true; });
    QTimer::singleShot(seconds * 1000, &app, [&] {
        player.Stop();
        pacer.Start();
    });
    QTimer::singleShot((seconds + pacingSeconds) * 1000, &app, [&] {
        pacer.Stop();
        QCoreApplication::quit();
    });
    QApplication::exec();
    app.removeEventFilter(&watcher);

    std::printf("window.platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("window.seconds %d\n", seconds + pacingSeconds);
    std::printf("game.ended %d\n", ended ? 1 : 0);
    std::printf("game.lives \"%s\"\n", window.game().scene.livesLabel.Caption.c_str());
    if (!startUp.empty()) PrintSpread("startup.first_frame_ms", startUp);

    if (ticks.size() > 1) {
        // Ticks in the first ten seconds after the first one.
        const Clock::time_point first = ticks.front();
        const double span = std::min(10.0, Ms(ticks.back() - first) / 1000);
        const auto inSpan = std::count_if(ticks.begin() + 1, ticks.end(), [&](auto t) { return Ms(t - first) <= span * 1000; });
        Print("ticks.per_second_10s", static_cast<double>(inSpan) / span);
        const double all = Ms(ticks.back() - first);
        Print("ticks.per_second_all", static_cast<double>(ticks.size() - 1) / all * 1000);
        const Keeping keeping = KeepingOf(ticks);
        Print("ticks.drift_ms", keeping.driftMs);
        Print("ticks.dropped_after_stalls", static_cast<double>(keeping.dropped));
        std::vector<double> intervals;
        for (std::size_t i = 1; i < ticks.size(); ++i) intervals.push_back(Ms(ticks[i] - ticks[i - 1]));
        const auto near = std::count_if(intervals.begin(), intervals.end(),
                                        [](double ms) { return std::abs(ms - kTickMs) <= 2.0; });
        Print("ticks.within_2ms_percent", 100.0 * static_cast<double>(near) / static_cast<double>(intervals.size()));
        PrintSpread("ticks.interval_ms", intervals);
        Print("ticks.interval_ms.min", Percentile(intervals, 0));
    }
    if (!paints.empty()) {
        Print("frames.per_second", static_cast<double>(paints.size()) / (seconds + pacingSeconds));
        PrintSpread("frames.paint_ms", paints);
    }
    Print("keys.presses", static_cast<double>(player.latencies.size()));
    Print("keys.without_effect", player.withoutEffect);
    if (!player.latencies.empty()) {
        PrintSpread("keys.latency_ms", player.latencies);
        Print("keys.ticks_before_effect.max", Percentile(player.ticksBeforeEffect, 1.0));
    }
    if (!player.tickWait.empty()) {
        Print("keys.tick_wait_ms.max", Percentile(player.tickWait, 1.0));
        Print("keys.tick_to_frame_ms.max", Percentile(player.tickToFrame, 1.0));
        Print("keys.frames_after_tick.max", Percentile(player.framesAfterTick, 1.0));
    }
    if (!rss.empty()) {
        Print("memory.rss_mb.end", rss.back());
        Print("memory.rss_mb.max", *std::max_element(rss.begin(), rss.end()));
        // Growth over the later two thirds, once everything has been drawn once.
        Print("memory.rss_mb.growth", rss.back() - rss[rss.size() / 3]);
    }
    if (pacingSeconds > 0) pacer.Report();
    return 0;
}

}  // namespace
}  // namespace hopwick::bench

int main(int argc, char** argv) {
    int seconds = 60;
    int pacingSeconds = 10;
    int startupRuns = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--first-frame") == 0) return hopwick::bench::FirstFrameChild(argc, argv);
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--pacing-seconds") == 0 && i + 1 < argc) {
            pacingSeconds = std::max(0, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--startup-runs") == 0 && i + 1 < argc) {
            startupRuns = std::max(0, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: hopwick-window-bench [--seconds N] [--pacing-seconds N] [--startup-runs N]\n");
            return 2;
        }
    }
    return hopwick::bench::Play(argc, argv, seconds, pacingSeconds, startupRuns);
}
