// hopwick-board-bench: the board's figures, measured and printed, never
// judged (scripts/bench compares them with their targets).
//
//   hopwick-board-bench verify SECONDS RECORDING
//       verifies a second in one worker's loop (one core), by the clock and
//       by this process's CPU time
//   hopwick-board-bench submit PORT COUNT CONNECTIONS RECORDING
//       COUNT distinct wins sent over HTTP at once, each under a name of its
//       own: submissions a second, and runs a second from the first request
//       to the last run ranked
//   hopwick-board-bench latency PORT COUNT RECORDING
//       on an idle board, one run at a time: milliseconds from the request to
//       its rank being readable, median and 99th percentile
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/BoardProcess.h"
#include "board/Verifier.h"

namespace {

using Clock = std::chrono::steady_clock;
using hopwick::board::Get;
using hopwick::board::Post;

std::string ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The recording with key releases of keys never pressed in front: another
// run's inputs, the same game.
std::string Variant(const std::string& recording, int n) {
    return "keyup " + std::to_string(100 + n % 100) + "\nkeyup " + std::to_string(100 + n / 100 % 100) + "\nkeyup " +
           std::to_string(100 + n / 10000 % 100) + "\n" + recording;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int VerifyLoop(double seconds, const std::string& recording) {
    timespec before{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
    const double cpuBefore = before.tv_sec + before.tv_nsec / 1e9;
    const auto start = Clock::now();
    long runs = 0;
    while (Seconds(Clock::now() - start) < seconds) {
        if (hopwick::board::VerifyRecording(recording, 1).status != "verified") {
            std::cerr << "the recording does not verify as a win\n";
            return 1;
        }
        ++runs;
    }
    // Per second of this process's own CPU time too: a core's pace even on
    // a machine others share.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::cout << "verifies_per_second " << runs / Seconds(Clock::now() - start) << "\nverifies_per_cpu_second "
              << runs / (cpu.tv_sec + cpu.tv_nsec / 1e9 - cpuBefore) << '\n';
    return 0;
}

bool Ranked(unsigned short port, long id) {
    const auto answer = Get(port, "/api/runs/" + std::to_string(id));
    if (answer.status != 200) return false;
    const auto json = nlohmann::json::parse(answer.body, nullptr, false);
    return !json.is_discarded() && json["status"] != "queued";
}

int Submit(unsigned short port, int count, int connections, const std::string& recording) {
    std::atomic<int> next{0};
    std::mutex mutex;
    std::vector<long> ids;
    const auto start = Clock::now();
    std::vector<std::thread> senders;
    for (int c = 0; c < connections; ++c) {
        senders.emplace_back([&] {
            for (int n = next++; n < count; n = next++) {
                const auto answer = Post(port, "/api/runs?name=p" + std::to_string(n), Variant(recording, n));
                if (answer.status != 202) continue;
                const auto json = nlohmann::json::parse(answer.body);
                std::lock_guard lock(mutex);
                ids.push_back(json["id"].get<long>());
            }
        });
    }
    for (std::thread& sender : senders) sender.join();
    const double sent = Seconds(Clock::now() - start);
    std::sort(ids.begin(), ids.end());
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        while (!Ranked(port, *id)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double all = Seconds(Clock::now() - start);
    std::cout << "acknowledged " << ids.size() << "\nsubmissions_per_second " << ids.size() / sent
              << "\nranked_per_second " << ids.size() / all << '\n';
    return ids.size() == static_cast<std::size_t>(count) ? 0 : 1;
}

int Latency(unsigned short port, int count, const std::string& recording) {
    std::vector<double> millis;
    for (int n = 0; n < count; ++n) {
        const auto start = Clock::now();
        const auto answer = Post(port, "/api/runs?name=late" + std::to_string(n), Variant(recording, 500000 + n));
        if (answer.status != 202) {
            std::cerr << answer.status << " " << answer.body << '\n';
            return 1;
        }
        const long id = nlohmann::json::parse(answer.body)["id"].get<long>();
        while (true) {
            const auto run = nlohmann::json::parse(Get(port, "/api/runs/" + std::to_string(id)).body);
            if (!run["rank"].is_null()) break;
            if (run["status"] == "rejected") return 1;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        millis.push_back(Seconds(Clock::now() - start) * 1000);
    }
    std::sort(millis.begin(), millis.end());
    std::cout << "latency_p50_ms " << millis[millis.size() / 2] << "\nlatency_p99_ms "
              << millis[std::min(millis.size() - 1, millis.size() * 99 / 100)] << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "verify") return VerifyLoop(1, ReadFile(argv[2]));
    if (args.size() == 3 && args[0] == "verify") return VerifyLoop(std::stod(args[1]), ReadFile(argv[3]));
    const auto port = [&] { return static_cast<unsigned short>(std::stoi(args[1])); };
    if (args.size() == 5 && args[0] == "submit") {
        return Submit(port(), std::stoi(args[2]), std::stoi(args[3]), ReadFile(argv[5]));
    }
    if (args.size() == 4 && args[0] == "latency") return Latency(port(), std::stoi(args[2]), ReadFile(argv[4]));
    std::cerr << "usage: hopwick-board-bench verify SECONDS RECORDING | submit PORT COUNT CONNECTIONS RECORDING |"
                 " latency PORT COUNT RECORDING\n";
    return 2;
}
