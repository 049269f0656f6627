/*
 * Turns stop signals into a callback on the Qt event loop through a self-pipe. The handler writes
 * the signal number into a non-blocking pipe, and a socket notifier on the pipe's read end calls
 * stop_. LastWords separately keeps one hook that an atexit handler runs once.
 */
#include "app/Interruptions.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace hopwick {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler only writes the signal's number here; the event loop reads it.
int signalPipe[2] = {-1, -1};

void OnSignal(int signal) {
    const int saved = errno;
    const char number = static_cast<char>(signal);
    // Only write, which may be called from a handler, is used, and errno is restored for the
    // interrupted code; a full pipe drops the byte rather than blocking.
    [[maybe_unused]] const ssize_t ignored = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

std::function<void()>& LastWordsHook() {
    static std::function<void()> hook;
    return hook;
}

void RunLastWords() {
    std::function<void()> last = std::move(LastWordsHook());
    // The hook is moved out and cleared before it runs, so an exit from inside it finds nothing to
    // run again.
    LastWordsHook() = {};
    if (last) last();
}

}  // namespace

StopOnSignals::StopOnSignals(std::function<void(int signal)> stop) : stop_(std::move(stop)) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopOnSignals::Receive);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The first asks politely; the next one is not caught.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : kSignals) {
        // A signal ignored by whoever started the game (nohup) stays ignored.
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

StopOnSignals::~StopOnSignals() {
    if (notifier_ == nullptr) return;
    for (const int signal : kSignals) {
        struct sigaction now {};
        // Only signals still on this handler go back to the default; one already reset by
        // SA_RESETHAND, or changed elsewhere, is left alone.
        if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == OnSignal) std::signal(signal, SIG_DFL);
    }
    delete notifier_;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void StopOnSignals::Receive() {
    char number = 0;
    // Reads until the non-blocking pipe is empty, so each signal queued before the loop woke is
    // passed on.
    while (::read(signalPipe[0], &number, 1) == 1) {
        if (stop_) stop_(number);
    }
}

void LastWords(std::function<void()> last) {
    static const bool registered = std::atexit(RunLastWords) == 0;
    (void)registered;
    LastWordsHook() = std::move(last);
}

}  // namespace hopwick
