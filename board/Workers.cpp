#include "board/Workers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "board/Live.h"
#include "board/Verifier.h"

namespace hopwick::board {

namespace {

// How long an idle worker sleeps before it looks at the queue again, when
// nothing wakes it (a run queued by another server).
constexpr int kIdlePollMilliseconds = 500;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

void LimitMemory(long mebibytes) {
    // The address sanitizer reserves terabytes of address space up front.
    if (kAddressSanitizer) return;
    const rlim_t bytes = static_cast<rlim_t>(mebibytes) * 1024 * 1024;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}

// The CPU limit counts from the process's start: each run gets its own
// seconds on top of what the worker used so far. SIGXCPU ends the worker.
void LimitCpuForOneRun(int seconds) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const rlim_t used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1);
    rlimit limit{};
    getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = used + static_cast<rlim_t>(seconds);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max) limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CPU, &limit);
}

void Say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

// Waits for the server's wake-up byte or the idle interval; false when the
// server is gone.
bool AwaitWork(bool supervised) {
    if (!supervised) {
        poll(nullptr, 0, kIdlePollMilliseconds);
        return true;
    }
    pollfd wake{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&wake, 1, kIdlePollMilliseconds);
    if (ready <= 0) return true;
    std::array<char, 256> bytes{};
    const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
    return got > 0 || (got < 0 && errno == EINTR);
}

std::string DeathReason(int status, bool stoppedByUs) {
    if (stoppedByUs) return "over the time limit";
    if (WIFSIGNALED(status)) {
        switch (WTERMSIG(status)) {
        case SIGXCPU: return "over the CPU time limit";
        case SIGKILL: return "the worker was killed";
        case SIGSEGV:
        case SIGABRT:
        case SIGBUS: return "the verifier crashed (over the memory limit or a fault)";
        default: return std::string("the worker ended by signal ") + strsignal(WTERMSIG(status));
        }
    }
    if (WIFEXITED(status)) return "the worker stopped with status " + std::to_string(WEXITSTATUS(status));
    return "the worker stopped";
}

// A process that has not ended: a zombie no parent reaped has.
bool Alive(pid_t pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

}  // namespace

std::string OwnerName(pid_t pid) {
    std::array<char, 256> host{};
    gethostname(host.data(), host.size() - 1);
    return std::string(host.data()) + ":" + std::to_string(pid);
}

int RunWorker(Store& store, const WorkerLimits& limits, bool supervised) {
    if (supervised) {
        // The server's end: the worker goes with it, even killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1) return 0;
    }
    signal(SIGPIPE, SIG_IGN);
    LimitMemory(limits.memoryMiB);
    const int rules = VerifierRules();
    const std::string owner = OwnerName(getpid());
    // A lease outlasts the server's own deadline on a run, so that only a
    // worker on a machine whose server is gone loses its claim by time.
    const double leaseSeconds = limits.wallSeconds + 5.0;
    while (true) {
        std::optional<Claim> claim;
        bool livework = false;
        try {
            claim = store.ClaimNext(owner, leaseSeconds, rules);
            // Live runs' chunks between runs: each is a short re-run.
            if (!claim) {
                LimitCpuForOneRun(limits.cpuSeconds);
                livework = WorkOnLive(store, owner, leaseSeconds);
            }
        } catch (const StoreUnavailable& e) {
            std::cerr << "hopwick-board: worker: " << e.what() << '\n';
        }
        if (livework) continue;
        if (!claim) {
            if (!AwaitWork(supervised)) return 0;
            continue;
        }
        if (supervised) Say("run " + std::to_string(claim->id));
        LimitCpuForOneRun(limits.cpuSeconds);
        const Verification verification = VerifyClaim(*claim, rules);
        try {
            store.Finish(*claim, owner, verification);
        } catch (const StoreUnavailable& e) {
            std::cerr << "hopwick-board: worker: " << e.what() << '\n';
        }
        if (supervised) Say("idle");
    }
}

WorkerPool::WorkerPool(Store& store, std::string dbPath, int count, WorkerLimits limits)
    : store_(store), dbPath_(std::move(dbPath)), limits_(limits) {
    FailLeftovers();
    for (int i = 0; i < count; ++i) workers_.push_back(Start());
    supervisor_ = std::thread([this] { Supervise(); });
}

WorkerPool::~WorkerPool() {
    stopping_ = true;
    supervisor_.join();
    std::lock_guard lock(mutex_);
    for (Worker& worker : workers_) {
        close(worker.wake);
        close(worker.report);
        kill(worker.pid, SIGKILL);
        waitpid(worker.pid, nullptr, 0);
    }
}

// Claims left by workers of this machine that are gone (a server killed
// with its workers): tried again now rather than when their lease ends.
void WorkerPool::FailLeftovers() {
    const std::string host = OwnerName(0).substr(0, OwnerName(0).rfind(':') + 1);
    for (const auto& [run, owner] : store_.Claims()) {
        if (!owner.starts_with(host)) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(owner.substr(host.size())));
        if (Alive(pid)) continue;
        store_.Fail(run, owner, "the worker was lost with its server");
    }
}

WorkerPool::Worker WorkerPool::Start() {
    int wake[2];
    int report[2];
    if (pipe2(wake, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for a worker");
    const std::string cpu = std::to_string(limits_.cpuSeconds);
    const std::string memory = std::to_string(limits_.memoryMiB);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start a worker");
    if (pid == 0) {
        dup2(wake[0], STDIN_FILENO);
        dup2(report[1], STDOUT_FILENO);
        const char* argv[] = {"hopwick-board", "verify",         "--db",          dbPath_.c_str(),
                              "--supervised",  "--cpu-seconds",  cpu.c_str(),    "--memory-mib",
                              memory.c_str(),  nullptr};
        execv("/proc/self/exe", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(wake[0]);
    close(report[1]);
    fcntl(wake[1], F_SETFL, O_NONBLOCK);
    Worker worker;
    worker.pid = pid;
    worker.wake = wake[1];
    worker.report = report[0];
    return worker;
}

void WorkerPool::Wake() {
    std::lock_guard lock(mutex_);
    for (const Worker& worker : workers_) {
        // A full pipe already holds a wake-up.
        [[maybe_unused]] const ssize_t written = write(worker.wake, "!", 1);
    }
}

std::vector<pid_t> WorkerPool::Pids() {
    std::lock_guard lock(mutex_);
    std::vector<pid_t> pids;
    for (const Worker& worker : workers_) pids.push_back(worker.pid);
    return pids;
}

void WorkerPool::Read(Worker& worker) {
    std::array<char, 512> bytes{};
    const ssize_t got = read(worker.report, bytes.data(), bytes.size());
    if (got <= 0) {
        if (got < 0 && errno == EINTR) return;
        Replace(worker);
        return;
    }
    worker.pending.append(bytes.data(), static_cast<std::size_t>(got));
    std::size_t end = 0;
    while ((end = worker.pending.find('\n')) != std::string::npos) {
        const std::string line = worker.pending.substr(0, end);
        worker.pending.erase(0, end + 1);
        if (line.starts_with("run ")) {
            worker.run = std::stoll(line.substr(4));
            worker.since = std::chrono::steady_clock::now();
        } else {
            worker.run.reset();
        }
    }
}

void WorkerPool::Replace(Worker& worker) {
    int status = 0;
    waitpid(worker.pid, &status, 0);
    close(worker.wake);
    close(worker.report);
    const std::string reason = DeathReason(status, worker.stopped);
    std::cerr << "hopwick-board: worker " << worker.pid << " lost: " << reason << '\n';
    if (worker.run) {
        try {
            store_.Fail(*worker.run, OwnerName(worker.pid), reason);
        } catch (const StoreUnavailable& e) {
            // Its lease ends by itself and another worker takes the run.
            std::cerr << "hopwick-board: " << e.what() << '\n';
        }
    }
    worker = Start();
    [[maybe_unused]] const ssize_t written = write(worker.wake, "!", 1);
}

void WorkerPool::Supervise() {
    while (!stopping_) {
        std::vector<pollfd> reports;
        {
            std::lock_guard lock(mutex_);
            for (const Worker& worker : workers_) reports.push_back({worker.report, POLLIN, 0});
        }
        poll(reports.data(), reports.size(), 100);
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < workers_.size(); ++i) {
            Worker& worker = workers_[i];
            if (reports[i].revents != 0) Read(worker);
            if (worker.run && !worker.stopped && now - worker.since > std::chrono::seconds(limits_.wallSeconds)) {
                worker.stopped = true;
                kill(worker.pid, SIGKILL);
            }
        }
    }
}

}  // namespace hopwick::board
