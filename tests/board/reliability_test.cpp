// The board as a process: killed, stalled, loaded and filled up, it keeps
// what it acknowledged and goes on answering.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "BoardProcess.h"
#include "BoardTestSupport.h"
#include "support/Scenarios.h"

namespace hopwick::board {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A short run of its own: each n gives other inputs (not a win).
std::string ShortRun(int n) { return "keydown 39\ntick " + std::to_string(n) + "\nkeyup 39\ntick 5\n"; }

// Any answer other than 200 becomes "missing", which AllVerified does not treat as queued, so it
// never waits on an unknown id.
std::string StatusOf(unsigned short port, RunId id) {
    const HttpAnswer answer = Get(port, "/api/runs/" + std::to_string(id));
    if (answer.status != 200) return "missing";
    return Json::parse(answer.body)["status"];
}

// Waits until no run in `ids` is queued; false if some still are after
// `seconds`.
bool AllVerified(unsigned short port, const std::map<RunId, std::string>& ids, int seconds) {
    // A single deadline covers every id, checked in ascending id order, not a fresh allowance per
    // run.
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (const auto& [id, recording] : ids) {
        while (StatusOf(port, id) == "queued") {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return true;
}

// Reads the database file directly through SQLite, not through the board.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // Workers that were stopped with the server may hold the file a moment longer.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    std::string result = sqlite3_step(statement) == SQLITE_ROW
                             ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                             : "no answer";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// A thousand posts under one name; at the 300th a worker is killed, and at the 600th the whole
// board is killed and started again on the same file.
TEST(BoardReliability, KilledServerAndWorkerLoseNoAcknowledgedRun) {
    TempDir dir;
    const std::string db = (dir.path() / "board.db").string();
    // Held in an optional so emplace can destroy the killed board and build its replacement in
    // place.
    std::optional<BoardProcess> board;
    board.emplace(db, std::vector<std::string>{"--submit-rate", "0"});
    std::map<RunId, std::string> acknowledged;
    // Starts empty: the first accepted post creates the player and returns a token, which every
    // later post sends.
    std::string token;
    for (int n = 1; n <= 1000; ++n) {
        if (n == 300) {
            const std::vector<pid_t> workers = board->Workers();
            ASSERT_FALSE(workers.empty());
            kill(workers.front(), SIGKILL);
        }
        if (n == 600) {
            board->Stop(SIGKILL);
            board.emplace(db, std::vector<std::string>{"--submit-rate", "0"});
        }
        const HttpAnswer answer = Post(board->port(), "/api/runs?name=ann", ShortRun(n), token);
        if (answer.status != 202) continue;  // not acknowledged: the sender sends it again later
        const Json json = Json::parse(answer.body);
        if (json.contains("token")) token = json["token"];
        // Keyed by the id the board acknowledged, with the exact recording, so each can be
        // compared byte for byte after the restart.
        acknowledged[json["id"].get<RunId>()] = ShortRun(n);
    }
    // All 1000 posts must have been acknowledged, even those sent right after the kills.
    EXPECT_EQ(acknowledged.size(), 1000u);
    // Killed, not stopped cleanly, before the file is checked.
    board->Stop(SIGKILL);
    EXPECT_EQ(IntegrityCheck(db), "ok");
    board.emplace(db);
    // Up to 60 seconds for every acknowledged run to leave the queue after the restart.
    ASSERT_TRUE(AllVerified(board->port(), acknowledged, 60));
    for (const auto& [id, recording] : acknowledged) {
        ASSERT_EQ(Get(board->port(), "/api/runs/" + std::to_string(id) + "/recording").body, recording) << id;
        ASSERT_EQ(StatusOf(board->port(), id), "rejected") << id;  // not wins, each with its reason
    }
}

TEST(BoardReliability, AKilledAndAStalledWorkerStopNeitherReadsNorSubmissions) {
    TempDir dir;
    // Two workers are expected, with a two-second limit per run.
    BoardProcess board((dir.path() / "board.db").string(), {"--submit-rate", "0", "--run-seconds", "2"});
    const std::string win = ScenarioText("replay_win.sim");
    // Run 1 is the winning replay; its answer carries the token used for the 40 later posts.
    const Json first = Json::parse(Post(board.port(), "/api/runs?name=ann", win).body);
    const std::string token = first["token"];
    std::map<RunId, std::string> sent{{first["id"].get<RunId>(), win}};
    std::vector<pid_t> workers = board.Workers();
    ASSERT_EQ(workers.size(), 2u);
    // One worker is killed and the other is frozen with SIGSTOP, so it still exists but makes no
    // progress on whatever it holds.
    kill(workers[0], SIGKILL);
    kill(workers[1], SIGSTOP);
    for (int n = 1; n <= 40; ++n) {
        const HttpAnswer answer = Post(board.port(), "/api/runs?name=ann", ShortRun(n), token);
        ASSERT_EQ(answer.status, 202) << answer.body;
        sent[Json::parse(answer.body)["id"].get<RunId>()] = ShortRun(n);
        // Each post is followed by a board read, timed on the steady clock, that must answer 200
        // in under a second.
        const auto asked = Clock::now();
        const HttpAnswer read = Get(board.port(), "/api/boards/unassisted");
        EXPECT_EQ(read.status, 200);
        EXPECT_LT(Clock::now() - asked, std::chrono::seconds(1));
    }
    // All 41 runs must still leave the queue within 30 seconds with both original workers out of
    // action.
    EXPECT_TRUE(AllVerified(board.port(), sent, 30));
    // The frozen worker resumes before the check; run 1, the only win, must still rank 1.
    kill(workers[1], SIGCONT);
    EXPECT_EQ(Json::parse(Get(board.port(), "/api/runs/1").body)["rank"], 1);
}

TEST(BoardReliability, AFullDiskGets503AndDamagesNothing) {
    TempDir dir;
    const std::string db = (dir.path() / "board.db").string();
    std::map<RunId, std::string> kept;
    int refused = 0;
    std::string message;
    {
        // The 512 * 1024 passed to the board is what lets the padded posts reach the full-disk
        // answer within 200 tries.
        BoardProcess board(db, {"--submit-rate", "0"}, 512 * 1024);
        std::string token;
        // A 2003-byte comment line in front of each short run, so every post adds more than 2 KB.
        const std::string padding = "# " + std::string(2000, 'p') + "\n";
        // The loop ends at the first refusal, so refused ends up 0 or 1.
        for (int n = 1; n <= 200 && refused == 0; ++n) {
            const HttpAnswer answer = Post(board.port(), "/api/runs?name=ann", padding + ShortRun(n), token);
            if (answer.status == 202) {
                const Json json = Json::parse(answer.body);
                if (json.contains("token")) token = json["token"];
                kept[json["id"].get<RunId>()] = padding + ShortRun(n);
                continue;
            }
            // The only refusal allowed is 503 with the error "unavailable".
            ASSERT_EQ(answer.status, 503) << answer.body;
            EXPECT_EQ(Json::parse(answer.body)["error"], "unavailable");
            ++refused;
            // Reads still answer.
            EXPECT_EQ(Get(board.port(), "/api/boards/unassisted").status, 200);
        }
    }
    // Exactly one refusal shows the space ran out within 200 posts and that the loop stopped
    // there.
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(kept.empty());
    // Checked after the block has ended the board.
    EXPECT_EQ(IntegrityCheck(db), "ok");
    // Reopened without the size argument: every acknowledged recording must come back intact and
    // get verified.
    BoardProcess again(db);
    for (const auto& [id, recording] : kept) {
        EXPECT_EQ(Get(again.port(), "/api/runs/" + std::to_string(id) + "/recording").body, recording) << id;
    }
    EXPECT_TRUE(AllVerified(again.port(), kept, 30));
}

// Plain sockets that send what they are given, a little at a time.
class Clients {
public:
    // 700 sockets are opened in one test, so the soft descriptor limit is raised to the hard one.
    Clients() {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~Clients() {
        // The vector owns every descriptor it opened, and each is closed here.
        for (const Client& client : clients_) close(client.fd);
    }
    void Open(unsigned short port, std::string bytes) {
        // Non-blocking, so connect returns at once and sends never stall the test thread.
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The result is not checked: a non-blocking connect normally reports it is still in
        // progress, and sends before it completes fail and are tried again on the next Send.
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        clients_.push_back({fd, std::move(bytes), 0});
    }
    // Each client sends up to `most` more bytes.
    void Send(std::size_t most) {
        for (Client& client : clients_) {
            // A client that has sent all its bytes is skipped.
            if (client.sent >= client.bytes.size()) continue;
            const std::size_t size = std::min(most, client.bytes.size() - client.sent);
            // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that
            // would end the test process.
            const ssize_t n = send(client.fd, client.bytes.data() + client.sent, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            // A partial send moves the position only by what went out; an error or a full buffer
            // leaves it for the next round.
            if (n > 0) client.sent += static_cast<std::size_t>(n);
        }
    }

private:
    // One connection: its descriptor, the whole text to send, and how many bytes have gone out so
    // far.
    struct Client {
        int fd;
        std::string bytes;
        std::size_t sent;
    };
    std::vector<Client> clients_;
};

// 500 readers each send one byte of a 51-byte request per second, so none finishes within the
// test's four seconds.
TEST(BoardReliability, SlowClientsAndBigUploadsLeaveReadersTheirBoard) {
    TempDir dir;
    BoardProcess board((dir.path() / "board.db").string(), {"--submit-rate", "0"});
    Clients slow;
    Clients uploads;
    for (int i = 0; i < 500; ++i) slow.Open(board.port(), "GET /api/boards/unassisted HTTP/1.1\r\nHost: slow\r\n\r\n");
    // 200 uploads declare a 4 MiB length up front and push up to 64 KiB per client on each pass
    // for a whole second.
    const std::string body(4 * 1024 * 1024, '#');
    for (int i = 0; i < 200; ++i) {
        uploads.Open(board.port(), "POST /api/runs?name=up" + std::to_string(i) +
                                       " HTTP/1.1\r\nHost: up\r\nContent-Length: " + std::to_string(body.size()) +
                                       "\r\n\r\n" + body);
    }
    // Written only by the reader thread and read only after each join, so the threads never touch
    // it at the same time.
    Clock::duration slowest{};
    for (int second = 0; second < 4; ++second) {
        slow.Send(1);
        const auto until = Clock::now() + std::chrono::seconds(1);
        // A fresh reader is timed while the main thread keeps pushing upload bytes until the
        // second is over.
        std::thread reader([&] {
            const auto asked = Clock::now();
            const HttpAnswer answer = Get(board.port(), "/api/boards/unassisted?limit=10");
            EXPECT_EQ(answer.status, 200);
            slowest = std::max(slowest, Clock::now() - asked);
        });
        while (Clock::now() < until) uploads.Send(64 * 1024);
        reader.join();
    }
    // Even the slowest of the four reads must come within a second.
    EXPECT_LT(slowest, std::chrono::seconds(1));
}

TEST(BoardReliability, RefusalsComeFromTheHeadersBeforeAnyBody) {
    TempDir dir;
    BoardProcess board((dir.path() / "board.db").string());
    // Ends just where the Content-Length value goes, so each use supplies only the length and the
    // blank line.
    const std::string head = "POST /api/runs?name=ann HTTP/1.1\r\nHost: t\r\nContent-Length: ";
    // Over the limit: answered though no body byte was sent.
    HttpAnswer answer = Exchange(board.port(), head + "5000000\r\n\r\n", 2000);
    // 413 comes back though only the headers, with no body byte, were sent.
    EXPECT_EQ(answer.status, 413);
    EXPECT_EQ(Json::parse(answer.body)["error"], "too-large");
    std::string token;
    // Ten short runs are accepted; the eleventh submission is then refused from its headers alone.
    for (int n = 1; n <= 10; ++n) {
        answer = Post(board.port(), "/api/runs?name=ann", ShortRun(n), token);
        ASSERT_EQ(answer.status, 202) << n << answer.body;
        // Only the first answer, which creates the player, is read for a token.
        if (n == 1) token = Json::parse(answer.body)["token"];
    }
    answer = Exchange(board.port(), head + "1000000\r\n\r\n", 2000);
    EXPECT_EQ(answer.status, 429);
    // Retry-After tells the sender how many seconds to wait, here 6.
    EXPECT_EQ(answer.headers["retry-after"], "6");
    EXPECT_EQ(Json::parse(answer.body)["error"], "rate-limited");

    // Each malformed or oversized request must be refused with its own status: a 100 KiB query
    // line gets 431, garbage and an embedded NUL get 400, a chunked GET gets 413 and a chunked
    // POST gets 411.
    const struct {
        std::string raw;
        int status;
    } hostile[] = {
        {"GET /api/boards/unassisted?" + std::string(100 * 1024, 'q') + " HTTP/1.1\r\nHost: t\r\n\r\n", 431},
        {"NONSENSE\r\n\r\n", 400},
        {std::string("GET /api/runs/1\0 HTTP/1.1\r\nHost: t\r\n\r\n", 36), 400},
        {"GET /api/runs/1 HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 413},
        {"POST /api/runs?name=ann HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
    };
    // The std::string length form keeps the NUL byte; its 36 bytes run through the Host line's
    // CRLF.
    for (const auto& c : hostile) {
        const HttpAnswer refused = Exchange(board.port(), c.raw, 2000);
        EXPECT_EQ(refused.status, c.status) << c.raw.substr(0, 60);
    }
    // After all the refusals, the board still answers an ordinary read.
    EXPECT_EQ(Get(board.port(), "/api/boards/unassisted").status, 200);
}

}  // namespace
}  // namespace hopwick::board
