// The board's storage through the storage interface, what every store must
// do, the same tests on each: SQLite in a temporary file, and PostgreSQL in
// a database of its own on the test server that tests/support/postgres
// started (its address in the file HOPWICK_TEST_POSTGRES names).
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "BoardTestSupport.h"
#include "support/Scenarios.h"
#include "board/Api.h"
#include "board/Live.h"
#include "board/Verifier.h"
#include "board/Identity.h"
#include "board/PostgresStore.h"
#include "board/SqliteStore.h"

namespace hopwick::board {
namespace {

// Reads the first line of the file the variable names; with the variable unset or the file
// unreadable the address is empty and the PostgreSQL tests are skipped.
std::string PostgresServer() {
    const char* file = std::getenv("HOPWICK_TEST_POSTGRES");
    std::string address;
    if (file) std::getline(std::ifstream(file), address);
    return address;
}

// Runs one statement on the test server's own database.
void Admin(const std::string& server, const std::string& sql) {
    // Opens a new connection for each statement.
    PGconn* db = PQconnectdb(server.c_str());
    PGresult* result = PQexec(db, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The error text is copied before PQfinish frees the connection it belongs to.
    const std::string error = PQerrorMessage(db);
    PQclear(result);
    PQfinish(db);
    // Inside a void helper, ASSERT_TRUE ends only the helper; the failure is still recorded for
    // the test.
    ASSERT_TRUE(ok) << sql << ": " << error;
}

// The parameter names the store kind, "sqlite" or "postgresql".
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgresql" && PostgresServer().empty()) {
            GTEST_SKIP() << "HOPWICK_TEST_POSTGRES names no PostgreSQL server";
        }
        // Named "board", the name Reopen relies on.
        store = Open("board");
    }

    // A new, empty store of the test's kind: a file in the test's folder,
    // or a database named after the test (tests run side by side).
    std::unique_ptr<Store> Open(const std::string& name) {
        // For SQLite, one file per name in the test's own temporary folder.
        if (GetParam() == "sqlite") return std::make_unique<SqliteStore>((dir.path() / (name + ".db")).string());
        // PostgreSQL names are at most 63 bytes: the test's name, hashed.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // "t", the hash in decimal (at most 20 digits for a 64-bit size_t), "_" and the name:
        // "board" gives at most 27 bytes, well under 63.
        const std::string database = "t" + std::to_string(std::hash<std::string>{}(test)) + "_" + name;
        const std::string server = PostgresServer();
        // Dropped first, so a database left by an earlier run under the same name starts empty.
        Admin(server, "DROP DATABASE IF EXISTS " + database);
        Admin(server, "CREATE DATABASE " + database);
        databases_.push_back(database);
        // Keeps the server address up to and including its last '/' and puts the new database's
        // name after it.
        return std::make_unique<PostgresStore>(server.substr(0, server.rfind('/') + 1) + database);
    }

    // The same store opened again, as another process opens it.
    std::unique_ptr<Store> Reopen() {
        // The first database opened is SetUp's, so the same store comes back for both kinds.
        if (GetParam() == "sqlite") return std::make_unique<SqliteStore>((dir.path() / "board.db").string());
        const std::string server = PostgresServer();
        return std::make_unique<PostgresStore>(server.substr(0, server.rfind('/') + 1) + databases_.front());
    }

    // A run of its own under `name`, owned by the first token given for it.
    SubmitAnswer Send(const std::string& name, const std::string& inputs, const std::string& token = "t") {
        // A name already taken sends the hash of the given token as proof of ownership; a new name
        // sends none and offers newTokenHash as its token. The identity is the inputs' hash, so
        // equal inputs count as the same run.
        Submission s;
        s.name = name;
        s.nameKey = name;
        s.tokenHash = store->FindPlayer(name) ? Sha256Hex(token) : "";
        s.newTokenHash = Sha256Hex(token);
        s.identity = Sha256Hex(inputs);
        s.recording = inputs;
        return store->Submit(s);
    }

    // Claims the next run and keeps `verification` for it.
    RunId VerifyNext(const Verification& verification) {
        // Claims as worker "w:1" for 30 seconds under the verification's rules.
        const std::optional<Claim> claim = store->ClaimNext("w:1", 30, verification.rules);
        EXPECT_TRUE(claim);
        store->Finish(*claim, "w:1", verification);
        return claim->id;
    }

    std::vector<std::string> Names(const BoardKey& key) {
        std::vector<std::string> names;
        // Formatted "name:ticks", at most 100 entries.
        for (const BoardEntry& entry : store->Board(key, 100)) names.push_back(entry.name + ":" + std::to_string(entry.ticks));
        return names;
    }

    TempDir dir;
    std::vector<std::string> databases_;
    std::unique_ptr<Store> store;
};

TEST_P(StoreTest, SubmissionsOwnNamesAndInputs) {
    // The first run creates the player; the same token then queues more runs and a wrong one is
    // refused.
    EXPECT_EQ(Send("ann", "a").result, SubmitResult::NewPlayer);
    EXPECT_EQ(Send("ann", "b").result, SubmitResult::Queued);
    EXPECT_EQ(Send("ann", "c", "wrong").result, SubmitResult::BadToken);
    // Inputs already sent return the existing run 1 rather than a new one.
    const SubmitAnswer again = Send("ann", "a");
    EXPECT_EQ(again.result, SubmitResult::Known);
    EXPECT_EQ(again.id, 1);
    // Another player's copy of the same inputs is refused.
    EXPECT_EQ(Send("bob", "a").result, SubmitResult::SameRunOther);
    // The refused copy took no name.
    EXPECT_FALSE(store->FindPlayer("bob"));

    // No tokenHash for a name already taken gives NameTaken.
    Submission tokenless;
    tokenless.name = tokenless.nameKey = "ann";
    tokenless.identity = "x";
    tokenless.recording = "x";
    EXPECT_EQ(store->Submit(tokenless).result, SubmitResult::NameTaken);
    ASSERT_TRUE(store->Ban("ann"));
    EXPECT_EQ(Send("ann", "d").result, SubmitResult::Banned);
    // Only runs 1 ("a") and 2 ("b") were queued; every other try was refused.
    EXPECT_EQ(store->QueueLength(), 2);
}

TEST_P(StoreTest, BoardsRankEachPlayersBestWithEarlierVerificationFirst) {
    Send("ann", "1");
    Send("bob", "2");
    Send("ann", "3");
    Send("cy", "4");
    Send("dee", "5");
    // Claims follow submission order: run 1 ann 2000, run 2 bob 1900, run 3 ann 1800, run 4 cy
    // 1900, run 5 dee assisted 1700. Each list holds the four splits.
    VerifyNext(Won(2000, {500, 1000, 1500, 2000}));
    VerifyNext(Won(1900, {400, 1000, 1500, 1900}));
    VerifyNext(Won(1800, {450, 900, 1300, 1800}));
    const RunId late = VerifyNext(Won(1900, {500, 900, 1400, 1900}));
    VerifyNext(Won(1700, {500, 1000, 1500, 1700}, "assisted"));

    // Each player's best run only; bob precedes cy at 1900 because bob's run was verified earlier.
    EXPECT_EQ(Names({"unassisted", 0, 1}), (std::vector<std::string>{"ann:1800", "bob:1900", "cy:1900"}));
    EXPECT_EQ(Names({"assisted", 0, 1}), (std::vector<std::string>{"dee:1700"}));
    // Level 1 is the first split; level 4 is the last split minus the third, e.g. bob 1900 - 1500
    // = 400, with ann's run 1 and cy both at 500, ann's verified earlier.
    EXPECT_EQ(Names({"unassisted", 1, 1}), (std::vector<std::string>{"bob:400", "ann:450", "cy:500"}));
    EXPECT_EQ(Names({"unassisted", 4, 1}), (std::vector<std::string>{"bob:400", "ann:500", "cy:500"}));
    // The late run is third behind ann's 1800 and bob's earlier 1900.
    EXPECT_EQ(store->RankOf(late, 1), 3);
    EXPECT_EQ(store->RankOf(1, 1), std::nullopt);  // ann's slower run

    // ann's best levels come from two runs; level 4 is 500 in both, and
    // the earlier verification counts.
    const std::vector<SumEntry> sums = store->SumOfBest("unassisted", 1, 10);
    // Levels 1 to 3 come from run 3 (450, 900-450, 1300-900); level 4 is 500 in runs 1 and 3, and
    // run 1 was verified first.
    ASSERT_EQ(sums.size(), 3u);
    EXPECT_EQ(sums[0].name, "ann");
    EXPECT_EQ(sums[0].ticks, 450 + 450 + 400 + 500);
    EXPECT_EQ(sums[0].runs, (std::vector<RunId>{3, 3, 3, 1}));

    // With run 3 removed, ann's best is run 1 at 2000, now last.
    ASSERT_TRUE(store->Remove(3, "a copy"));
    EXPECT_EQ(Names({"unassisted", 0, 1}), (std::vector<std::string>{"bob:1900", "cy:1900", "ann:2000"}));
    ASSERT_TRUE(store->Ban("bob"));
    EXPECT_EQ(Names({"unassisted", 0, 1}), (std::vector<std::string>{"cy:1900", "ann:2000"}));
    EXPECT_EQ(store->FindRun(3)->removedReason, "a copy");
}

TEST_P(StoreTest, AFailedRunIsTriedOnceMoreThenRejected) {
    Send("ann", "1");
    std::optional<Claim> claim = store->ClaimNext("w:1", 30, 1);
    ASSERT_TRUE(claim);
    // A run held under a lease cannot be claimed by another worker.
    EXPECT_FALSE(store->ClaimNext("w:2", 30, 1));  // held
    store->Fail(claim->id, "w:1", "the worker was killed");
    claim = store->ClaimNext("w:2", 30, 1);
    ASSERT_TRUE(claim);
    // The second claim counts as the run's second attempt.
    EXPECT_EQ(claim->attempt, 2);
    store->Fail(claim->id, "w:2", "over the CPU time limit");
    // The second failure rejects the run instead of queuing it again, and its reason quotes the
    // last failure.
    EXPECT_EQ(store->QueueLength(), 0);
    const RunRecord run = *store->FindRun(claim->id);
    EXPECT_EQ(run.verifications.front().status, "rejected");
    EXPECT_EQ(run.verifications.front().reason, "the verifier failed on it twice: over the CPU time limit");
}

TEST_P(StoreTest, ALeaseThatRunsOutIsClaimedAgainAndTheLateResultDropped) {
    Send("ann", "1");
    // A 0.05-second lease, run out by the 100 ms sleep.
    const std::optional<Claim> first = store->ClaimNext("w:1", 0.05, 1);
    ASSERT_TRUE(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::optional<Claim> second = store->ClaimNext("w:2", 30, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, first->id);
    // The first worker's lease is gone, so its result is dropped.
    store->Finish(*first, "w:1", Won(1000, {1, 2, 3, 1000}));  // too late: dropped
    EXPECT_TRUE(store->FindRun(first->id)->verifications.empty());
    store->Finish(*second, "w:2", Won(2000, {1, 2, 3, 2000}));
    EXPECT_EQ(store->FindRun(first->id)->verifications.at(0).ticks, 2000);
}

TEST_P(StoreTest, NewRulesCarryUnchangedLinesOverAndKeepChangedOnesOnTheOldBoard) {
    Send("ann", "1");
    Send("bob", "2");
    VerifyNext(Won(2000, {500, 1000, 1500, 2000}, "unassisted", 1));
    VerifyNext(Won(1900, {500, 1000, 1500, 1900}, "unassisted", 1));
    // Ann's first verification time, to check the carried-over line keeps it.
    const std::string annDate = store->FindRun(1)->verifications.at(0).verifiedAt;
    // Both runs go back in the queue, and QueueAll reports how many.
    EXPECT_EQ(store->QueueAll(), 2);
    VerifyNext(Won(2000, {500, 1000, 1500, 2000}, "unassisted", 2));  // unchanged
    VerifyNext(Won(2100, {500, 1000, 1500, 2100}, "unassisted", 2));  // bob's run is slower now

    EXPECT_EQ(store->CurrentRules(), 2);
    EXPECT_EQ(Names({"unassisted", 0, 2}), (std::vector<std::string>{"ann:2000", "bob:2100"}));
    // The rules-1 board keeps bob's 1900 from before the change.
    EXPECT_EQ(Names({"unassisted", 0, 1}), (std::vector<std::string>{"bob:1900", "ann:2000"}));
    const RunRecord ann = *store->FindRun(1);
    ASSERT_EQ(ann.verifications.size(), 2u);
    // The newest verification comes first; ann's unchanged line moves to rules 2 with its old
    // time.
    EXPECT_EQ(ann.verifications[0].rules, 2);
    EXPECT_EQ(ann.verifications[0].verifiedAt, annDate);
    EXPECT_EQ(store->FindRun(2)->verifications.size(), 2u);
}

TEST_P(StoreTest, RenameKeepsNamesUniqueAndExportImportKeepsEverything) {
    Send("ann", "1");
    Send("bob", "2");
    VerifyNext(Won(2000, {500, 1000, 1500, 2000}));
    // "bob" is taken, so the rename fails and ann keeps her name.
    EXPECT_FALSE(store->Rename("ann", "Bob", "bob"));
    EXPECT_TRUE(store->Rename("ann", "Anne", "anne"));
    EXPECT_TRUE(store->ResetToken("bob", Sha256Hex("new")));
    store->Remove(2, "spam");

    const std::unique_ptr<Store> kept = Open("copy");
    Store& copy = *kept;
    // Copies players, then every run with its recording, into a fresh store of the same kind.
    for (const Player& player : store->Players()) ASSERT_TRUE(copy.ImportPlayer(player));
    for (const RunRecord& run : store->Runs()) ASSERT_TRUE(copy.ImportRun(run, *store->Recording(run.id)));
    // Importing a player already present fails.
    EXPECT_FALSE(copy.ImportPlayer(store->Players().front()));
    ASSERT_EQ(copy.Runs().size(), 2u);
    for (RunId id : {1, 2}) {
        const RunRecord a = *store->FindRun(id);
        const RunRecord b = *copy.FindRun(id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.removedReason, b.removedReason);
        // Names, removal reasons, queue state and each verification's line and time must match.
        EXPECT_EQ(a.queued, b.queued);
        ASSERT_EQ(a.verifications.size(), b.verifications.size());
        for (std::size_t i = 0; i < a.verifications.size(); ++i) {
            EXPECT_EQ(a.verifications[i].line, b.verifications[i].line);
            EXPECT_EQ(a.verifications[i].verifiedAt, b.verifications[i].verifiedAt);
        }
    }
    // The rename and the new token travel with the copy.
    EXPECT_EQ(copy.Board({"unassisted", 0, 1}, 10).at(0).name, "Anne");
    EXPECT_EQ(copy.FindPlayer("bob")->tokenHash, Sha256Hex("new"));
}

TEST_P(StoreTest, KeepsARecordingByteForByte) {
    // Non-ASCII bytes, CRLF, a lone CR and an empty line, all of which must come back unchanged.
    const std::string recording = "# caf\xc3\xa9\r\ntick 1\rkeydown 39\n\n";
    const RunId id = Send("ann", recording).id;
    EXPECT_EQ(store->Recording(id), recording);
    EXPECT_EQ(store->ClaimNext("w:1", 30, 1)->recording, recording);
    // The id after the only run has no recording.
    EXPECT_EQ(store->Recording(id + 1), std::nullopt);
}

TEST_P(StoreTest, AnotherProcessSeesTheClaimAndTheResult) {
    Send("ann", "1");
    // A second store object on the same data stands in for another process.
    const std::unique_ptr<Store> other = Reopen();
    const std::optional<Claim> claim = store->ClaimNext("w:1", 30, 1);
    ASSERT_TRUE(claim);
    EXPECT_FALSE(other->ClaimNext("w:2", 30, 1));
    // Claims lists each held run with the worker holding it.
    EXPECT_EQ(other->Claims(), (std::vector<std::pair<RunId, std::string>>{{claim->id, "w:1"}}));
    store->Finish(*claim, "w:1", Won(2000, {500, 1000, 1500, 2000}));
    EXPECT_EQ(other->Board({"unassisted", 0, 1}, 10).at(0).id, claim->id);
    EXPECT_EQ(other->QueueLength(), 0);
}

TEST_P(StoreTest, NewRunsAndPlayersComeAfterImportedOnes) {
    // Imported with id 40 and, below, a run with id 70 and ordinal 7.
    ASSERT_TRUE(store->ImportPlayer(Player{40, "ann", "ann", Sha256Hex("t"), false, "2026-01-02T03:04:05.678Z"}));
    RunRecord run;
    run.id = 70;
    run.playerId = 40;
    run.identity = Sha256Hex("old");
    run.submittedAt = "2026-01-02T03:05:00.000Z";
    Verification verification = Won(1800, {450, 900, 1350, 1800});
    verification.verifiedAt = "2026-01-02T03:05:01.000Z";
    verification.ordinal = 7;
    run.verifications.push_back(verification);
    ASSERT_TRUE(store->ImportRun(run, "old"));
    EXPECT_EQ(store->FindRun(70)->submittedAt, "2026-01-02T03:05:00.000Z");

    const SubmitAnswer next = Send("ann", "new");
    // The imported token hash still proves ownership, so the new run queues.
    EXPECT_EQ(next.result, SubmitResult::Queued);  // the imported token owns the name
    // New ids come after the highest imported one for runs and for players.
    EXPECT_GT(next.id, 70);
    EXPECT_EQ(Send("bob", "newer").result, SubmitResult::NewPlayer);
    EXPECT_GT(store->FindPlayer("bob")->id, 40);
    // Verified later at equal ticks: after the imported run.
    VerifyNext(Won(1800, {450, 900, 1350, 1800}));
    // Both new runs, ann's and bob's, verified at 1800, later than the imported run.
    VerifyNext(Won(1800, {450, 900, 1350, 1800}));
    EXPECT_EQ(Names({"unassisted", 0, 1}), (std::vector<std::string>{"ann:1800", "bob:1800"}));
    // Ann's best at 1800 is the imported run 70, verified first.
    EXPECT_EQ(store->Board({"unassisted", 0, 1}, 10).at(0).id, 70);
}

TEST_P(StoreTest, OpeningAgainKeepsEverythingAndMigratesOnce) {
    Send("ann", "1");
    VerifyNext(Won(2000, {500, 1000, 1500, 2000}));
    // Opened twice, so migrations run on data already migrated and must leave it whole.
    store = Reopen();
    store = Reopen();
    EXPECT_EQ(store->FindRun(1)->verifications.at(0).ticks, 2000);
    EXPECT_EQ(store->Players().size(), 1u);
}


// Live runs by a scripted client on a planned clock: the API's answers, the
// workers' re-runs, and the live board, on each store.
class LiveRunTest : public StoreTest {
protected:
    // Where a scripted player is: the clock's seconds since the token.
    struct Plan {
        // The plan's label, also the player's name.
        std::string name;
        std::function<double(double)> wallAt;  // game seconds played -> seconds since the token
        int skipChunk = -1;                    // a chunk never sent
        std::string failure;                   // the reason's start; empty: ranks live
    };

    // The base SetUp may skip; then there is no store to build on.
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped()) return;
        ApiOptions options;
        options.submitRate = 0;
        // The API reads the test's `now`, so setting it moves the clock the API sees.
        options.clock = [this] { return now; };
        api = std::make_unique<Api>(*store, options, nullptr);
    }

    Response Call(const std::string& method, const std::string& target, const std::string& body = "",
                  const std::string& authorization = "") {
        // Admit sees only the head, as before a body arrives; a refusal there is returned without
        // Handle.
        Request request{{method, target, "192.0.2.1", body.size(), false}, authorization, body};
        if (std::optional<Response> refused = api->Admit(request.head)) return *refused;
        return api->Handle(request);
    }

    // What the workers do, up to an empty queue.
    void Work() {
        // Alternates claiming queued runs under rules 1 and live work until neither finds
        // anything.
        while (true) {
            if (const std::optional<Claim> claim = store->ClaimNext("test:1", 30, 1)) {
                store->Finish(*claim, "test:1", VerifyClaim(*claim, 1));
            } else if (!WorkOnLive(*store, "test:1", 30)) {
                return;
            }
        }
    }

    // The winning replay in chunks of about 2 s of game time, each sent when
    // the plan has played it; the workers keep up between chunks. The last
    // answer.
    nlohmann::json Play(const Plan& plan, const std::string& liveToken) {
        // Cuts the recording at line ends into chunks of at least two game seconds, the last chunk
        // ending the recording.
        const std::string recording = ScenarioText("replay_win.sim");
        std::vector<std::pair<std::size_t, double>> chunks;  // end, game seconds
        std::int64_t ticks = 0;
        double chunkStart = 0;
        for (std::size_t at = 0; at < recording.size();) {
            // One past the next newline, or the recording's end when no newline follows.
            const std::size_t end = std::min(recording.find('\n', at), recording.size() - 1) + 1;
            // Only "tick N" lines add time, at 64 ticks per game second: 128 ticks close a chunk.
            if (recording.compare(at, 5, "tick ") == 0) ticks += std::stoll(recording.substr(at + 5, end - at - 5));
            const double seconds = static_cast<double>(ticks) / 64;
            if (seconds - chunkStart >= 2 || end == recording.size()) {
                chunks.emplace_back(end, seconds);
                chunkStart = seconds;
            }
            at = end;
        }
        nlohmann::json answer;
        std::size_t sent = 0;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const auto [end, seconds] = chunks[i];
            // The wall clock is set to t0 plus the plan's time for the game seconds this chunk
            // reaches.
            now = t0 + plan.wallAt(seconds);
            // A skipped chunk still moves `sent`, so the next chunk's offset leaves a gap.
            if (static_cast<int>(i) != plan.skipChunk) {
                const bool last = i + 1 == chunks.size();
                // The last chunk carries final=true.
                const Response response =
                    Call("POST", "/api/live/chunks?offset=" + std::to_string(sent) + (last ? "&final=true" : ""),
                         recording.substr(sent, end - sent), "Bearer " + liveToken);
                EXPECT_EQ(response.status, 200) << plan.name << ": " << response.body;
                answer = nlohmann::json::parse(response.body);
            }
            sent = end;
            Work();
            // Once the run has failed, no further chunks are sent.
            if (answer.value("status", "") == "failed") break;
        }
        // The last word comes from the live run's state, not from the last chunk answer.
        return nlohmann::json::parse(Call("GET", "/api/live", "", "Bearer " + liveToken).body);
    }

    std::unique_ptr<Api> api;
    // The start time for each plan's clock; each plan resets `now` to it.
    double t0 = 1'000'000;
    double now = t0;
};

TEST_P(LiveRunTest, AnHonestRunRanksLiveAndSlowPausedGappedOrEarlyRunsDoNot) {
    // The plans: 0.3 s behind, half speed, a 5 s pause after 10 s, chunk 3 left out, and arriving
    // in half the game time.
    const Plan plans[] = {
        {"on time", [](double s) { return s + 0.3; }, -1, ""},
        {"at half speed", [](double s) { return 2 * s; }, -1, "too late: 0:37.00 of play arrived after 7"},
        {"paused 5 s", [](double s) { return s < 10 ? s : s + 5; }, -1, "too late"},
        {"a chunk missing", [](double s) { return s; }, 3, "a chunk is missing: bytes "},
        {"ahead of the clock", [](double s) { return s / 2; }, -1, "ahead of the clock: "},
    };
    std::string honestToken;
    for (const Plan& plan : plans) {
        now = t0;
        std::string name = plan.name;
        // Spaces become '+' so the name fits the query.
        std::replace(name.begin(), name.end(), ' ', '+');
        const Response started = Call("POST", "/api/live?name=" + name);
        ASSERT_EQ(started.status, 201) << plan.name << ": " << started.body;
        const nlohmann::json start = nlohmann::json::parse(started.body);
        // The honest player's token, kept for an ordinary submission at the end.
        if (plan.failure.empty()) honestToken = start["token"].get<std::string>();
        const nlohmann::json end = Play(plan, start["live"].get<std::string>());
        if (plan.failure.empty()) {
            EXPECT_EQ(end["status"], "passed") << plan.name << ": " << end.dump();
            ASSERT_TRUE(end["run"].is_number()) << plan.name;
            const std::optional<RunRecord> run = store->FindRun(end["run"].get<RunId>());
            ASSERT_TRUE(run && !run->verifications.empty());
            EXPECT_EQ(run->verifications.front().category, "live");
        } else {
            EXPECT_EQ(end["status"], "failed") << plan.name << ": " << end.dump();
            EXPECT_TRUE(end["reason"].get<std::string>().starts_with(plan.failure)) << plan.name << ": " << end.dump();
            EXPECT_TRUE(end["run"].is_null()) << plan.name;
        }
    }
    const std::vector<BoardEntry> live = store->Board(BoardKey{"live", 0, 1}, 10);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].name, "on time");
    // 2368 ticks is 37 s at 64 per second, the 0:37.00 the half-speed reason quotes.
    EXPECT_EQ(live[0].ticks, 2368);
    // Live runs are ranked on the "live" board only.
    EXPECT_TRUE(store->Board(BoardKey{"unassisted", 0, 1}, 10).empty());
    // The ordinary board still takes the same inputs.
    EXPECT_EQ(Call("POST", "/api/runs?name=on+time", ScenarioText("replay_win.sim"), "Bearer " + honestToken).status,
              202);
}

TEST_P(LiveRunTest, ForgedTokensAndDifferingOverlapsAreRefused) {
    const nlohmann::json start = nlohmann::json::parse(Call("POST", "/api/live?name=Cy").body);
    const std::string token = "Bearer " + start["live"].get<std::string>();
    // A forged live token gets 403; none at all gets 401; a chunk without an offset gets 400.
    EXPECT_EQ(Call("POST", "/api/live/chunks?offset=0", "keydown 39\n", "Bearer forged").status, 403);
    EXPECT_EQ(Call("GET", "/api/live", "", "Bearer forged").status, 403);
    EXPECT_EQ(Call("POST", "/api/live/chunks?offset=0", "keydown 39\n").status, 401);
    EXPECT_EQ(Call("POST", "/api/live/chunks", "keydown 39\n", token).status, 400);
    // The same bytes again are fine; other bytes at a known place fail it.
    EXPECT_EQ(Call("POST", "/api/live/chunks?offset=0", "keydown 39\ntick 10\n", token).status, 200);
    // "keydown 39\n" is 11 bytes, so offset 11 follows it; the repeated "tick 10\n" matches and
    // the extra line is appended.
    EXPECT_EQ(nlohmann::json::parse(Call("POST", "/api/live/chunks?offset=11", "tick 10\ntick 5\n", token).body)["status"],
              "open");
    // Other bytes where the board already has bytes fail the whole run.
    const nlohmann::json differs =
        nlohmann::json::parse(Call("POST", "/api/live/chunks?offset=11", "tick 99\n", token).body);
    EXPECT_EQ(differs["status"], "failed");
    EXPECT_EQ(differs["reason"], "a chunk differs from the bytes the board has at 11");
    // A name that is someone's needs its token before the run starts.
    EXPECT_EQ(Call("POST", "/api/runs?name=Dee", ScenarioText("replay_win.sim")).status, 202);
    // Dee's name, taken case-insensitively by the plain submission, needs its token to start a
    // live run.
    EXPECT_EQ(nlohmann::json::parse(Call("POST", "/api/live?name=dee").body)["error"], "name-taken");
    EXPECT_EQ(nlohmann::json::parse(Call("POST", "/api/live?name=dee", "", "Bearer wrong").body)["error"], "bad-token");
}

// Test names end with the store kind, e.g. "/sqlite".
INSTANTIATE_TEST_SUITE_P(Stores, LiveRunTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& param) { return param.param; });

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& param) { return param.param; });

TEST(SqliteStore, AFileThatCannotBeOpenedIsUnavailable) {
    EXPECT_THROW(SqliteStore("/nonexistent-folder/board.db"), StoreUnavailable);
}

TEST(PostgresStore, ADatabaseThatCannotBeReachedIsUnavailable) {
    // Port 1 with a two-second connect timeout, so the failure comes quickly.
    EXPECT_THROW(PostgresStore("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2"), StoreUnavailable);
}

}  // namespace
}  // namespace hopwick::board
