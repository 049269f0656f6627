#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/Store.h"

// Verification in worker processes: the same program in its `verify` role,
// so that no recording can stop the board answering.
namespace hopwick::board {

struct WorkerLimits {
    int cpuSeconds = 5;        // CPU time of one run
    int wallSeconds = 10;      // a run's time before its worker is stopped
    long memoryMiB = 512;      // address space of a worker
};

// A worker's loop: claims runs from the store, verifies each under the
// limits, keeps the result. `supervised`: standard input is the server's
// wake-up pipe (its end ends the worker) and standard output tells the
// server which run the worker holds.
int RunWorker(Store& store, const WorkerLimits& limits, bool supervised);

// This machine's name and a process: a claim's owner.
std::string OwnerName(pid_t pid);

// The server's side: starts the workers, wakes them when a run comes,
// replaces one that dies or passes its limits and fails its run, which is
// then tried once more.
class WorkerPool {
public:
    WorkerPool(Store& store, std::string dbPath, int count, WorkerLimits limits);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Wake();
    std::vector<pid_t> Pids();

private:
    struct Worker {
        pid_t pid = -1;
        int wake = -1;    // its standard input
        int report = -1;  // its standard output
        std::string pending;
        std::optional<RunId> run;
        std::chrono::steady_clock::time_point since;
        bool stopped = false;  // killed by us for its time
    };
    Worker Start();
    void Supervise();
    void Read(Worker& worker);
    void Replace(Worker& worker);
    void FailLeftovers();

    Store& store_;
    std::string dbPath_;
    WorkerLimits limits_;
    std::mutex mutex_;
    std::vector<Worker> workers_;
    std::atomic<bool> stopping_{false};
    std::thread supervisor_;
};

}  // namespace hopwick::board
