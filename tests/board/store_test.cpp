// The board's storage, the same tests on each store: SQLite in a temporary
// file, and PostgreSQL in a database of its own on the test server that
// tests/support/postgres started (its address in the file named by
// HOPWICK_TEST_POSTGRES).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "board/Identity.h"
#include "board/PostgresStore.h"
#include "board/SqliteStore.h"
#include "board/Store.h"

namespace hopwick::board {
namespace {

std::string PostgresServer() {
    const char* file = std::getenv("HOPWICK_TEST_POSTGRES");
    if (!file) return {};
    std::ifstream in(file);
    std::string address;
    std::getline(in, address);
    return address;
}

// Runs one statement on the server's own database.
void Admin(const std::string& server, const std::string& sql) {
    PGconn* db = PQconnectdb(server.c_str());
    ASSERT_EQ(PQstatus(db), CONNECTION_OK) << PQerrorMessage(db);
    PGresult* result = PQexec(db, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string error = PQerrorMessage(db);
    PQclear(result);
    PQfinish(db);
    ASSERT_TRUE(ok) << sql << ": " << error;
}

// A fresh, empty store of the test's kind, opened again by Reopen().
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("t_") + test->name();
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
        if (GetParam() == "sqlite") {
            folder_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
            std::filesystem::create_directories(folder_);
            address_ = (folder_ / "board.sqlite").string();
        } else {
            const std::string server = PostgresServer();
            if (server.empty()) GTEST_SKIP() << "HOPWICK_TEST_POSTGRES names no server";
            Admin(server, "DROP DATABASE IF EXISTS " + name);
            Admin(server, "CREATE DATABASE " + name);
            address_ = server.substr(0, server.rfind('/') + 1) + name;
        }
        Reopen();
    }

    void TearDown() override {
        store_.reset();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    void Reopen() {
        store_.reset();
        if (GetParam() == "sqlite") {
            store_ = std::make_unique<SqliteStore>(address_);
        } else {
            store_ = std::make_unique<PostgresStore>(address_);
        }
    }

    // A second connection, as another process has.
    std::unique_ptr<Store> Another() {
        if (GetParam() == "sqlite") return std::make_unique<SqliteStore>(address_);
        return std::make_unique<PostgresStore>(address_);
    }

    SubmitAnswer Send(const std::string& name, const std::string& recording, const std::string& token = "") {
        Submission submission;
        submission.name = name;
        submission.nameKey = name;
        for (char& c : submission.nameKey) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        submission.tokenHash = token.empty() ? "" : Sha256Hex(token);
        submission.newTokenHash = Sha256Hex("token of " + submission.nameKey);
        submission.identity = RunIdentity(recording);
        submission.recording = recording;
        return store_->Submit(submission);
    }

    static std::string TokenOf(const std::string& key) { return "token of " + key; }

    // Claims the next run and keeps a verdict for it.
    RunId Verify(const std::string& line, int rules = 1) {
        const std::optional<Claim> claim = store_->ClaimNext("worker", 30, rules);
        EXPECT_TRUE(claim);
        if (!claim) return 0;
        store_->Finish(*claim, "worker", Verified(line, rules));
        return claim->id;
    }

    // A verification as a worker makes it from a line of the verifier.
    static Verification Verified(const std::string& line, int rules) {
        Verification v;
        v.rules = rules;
        v.line = line;
        const bool won = line.starts_with("won ");
        v.status = won ? "verified" : "rejected";
        v.reason = won ? "" : "not a win";
        const std::size_t ticks = line.find("ticks=");
        v.ticks = std::stoll(line.substr(ticks + 6));
        const std::size_t splits = line.find("splits=") + 7;
        const std::string list = line.substr(splits, line.find(' ', splits) - splits);
        for (std::size_t at = 0; list != "-" && at < list.size();) {
            const std::size_t comma = list.find(',', at);
            v.splits.push_back(std::stoll(list.substr(at, comma - at)));
            at = comma == std::string::npos ? list.size() : comma + 1;
        }
        v.score = "100";
        v.category = line.find("claims=tool-assisted") != std::string::npos ? "tool-assisted" : "unassisted";
        return v;
    }

    static std::string Win(int ticks, const std::string& rest = "claims=- dump=0") {
        const int a = ticks / 4;
        return "won ticks=" + std::to_string(ticks) + " splits=" + std::to_string(a) + "," + std::to_string(2 * a) + "," +
               std::to_string(3 * a) + "," + std::to_string(ticks) + " score=100 lives=3 " + rest;
    }

    std::vector<std::pair<std::string, std::int64_t>> Top(int level = 0, int rules = 1) {
        std::vector<std::pair<std::string, std::int64_t>> top;
        for (const BoardEntry& entry : store_->Board(BoardKey{"unassisted", level, rules}, 10)) {
            top.emplace_back(entry.name, entry.ticks);
        }
        return top;
    }

    std::filesystem::path folder_;
    std::string address_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, NamesAreOwnedAndRunsKnownByTheirInputs) {
    const SubmitAnswer first = Send("Ana", "tick 5\n");
    EXPECT_EQ(first.result, SubmitResult::NewPlayer);
    EXPECT_EQ(Send("Ana", "tick 6\n").result, SubmitResult::NameTaken);
    EXPECT_EQ(Send("Ana", "tick 6\n", "guess").result, SubmitResult::BadToken);
    const SubmitAnswer same = Send("Ana", "# again\ntick 2\ntick 3\n", TokenOf("ana"));
    EXPECT_EQ(same.result, SubmitResult::Known);
    EXPECT_EQ(same.id, first.id);
    EXPECT_EQ(Send("Bo", "tick 5\n").result, SubmitResult::SameRunOther);
    const SubmitAnswer second = Send("Ana", "tick 6\n", TokenOf("ana"));
    EXPECT_EQ(second.result, SubmitResult::Queued);
    EXPECT_GT(second.id, first.id);
    EXPECT_EQ(store_->Recording(second.id), "tick 6\n");
    ASSERT_TRUE(store_->Ban("ana"));
    EXPECT_EQ(Send("Ana", "tick 7\n", TokenOf("ana")).result, SubmitResult::Banned);
    EXPECT_EQ(store_->QueueLength(), 2);
}

TEST_P(StoreTest, KeepsRecordingsByteForByte) {
    const std::string recording = "# caf\xc3\xa9\r\ntick 1\rkeydown 39\n\n";
    const SubmitAnswer sent = Send("Ana", recording);
    EXPECT_EQ(store_->Recording(sent.id), recording);
    EXPECT_EQ(store_->ClaimNext("worker", 30, 1)->recording, recording);
    EXPECT_FALSE(store_->Recording(sent.id + 100));
}

TEST_P(StoreTest, BoardsRankEachPlayersBestThenTheEarlierVerification) {
    Send("Ana", "tick 1\n");
    Send("Bo", "tick 2\n");
    Send("Ana", "tick 3\n", TokenOf("ana"));
    Send("Cy", "tick 4\n");
    Verify(Win(2400));
    Verify(Win(2000));
    const RunId anaBest = Verify(Win(1600));
    const RunId cy = Verify(Win(2000));
    using Top = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(this->Top(), (Top{{"Ana", 1600}, {"Bo", 2000}, {"Cy", 2000}}));
    EXPECT_EQ(this->Top(1), (Top{{"Ana", 400}, {"Bo", 500}, {"Cy", 500}}));
    EXPECT_EQ(store_->RankOf(anaBest, 1), 1);
    EXPECT_EQ(store_->RankOf(cy, 1), 3);
    EXPECT_EQ(store_->RankOf(1, 1), std::nullopt);  // not Ana's best
    const std::vector<SumEntry> sums = store_->SumOfBest("unassisted", 1, 10);
    ASSERT_EQ(sums.size(), 3u);
    EXPECT_EQ(sums[0].ticks, 1600);
    EXPECT_EQ(sums[0].runs, (std::vector<RunId>{anaBest, anaBest, anaBest, anaBest}));
    // Removed runs and banned players leave the boards, and stay stored.
    ASSERT_TRUE(store_->Remove(anaBest, "a copy"));
    ASSERT_TRUE(store_->Ban("bo"));
    EXPECT_EQ(this->Top(), (Top{{"Cy", 2000}, {"Ana", 2400}}));
    EXPECT_EQ(store_->FindRun(anaBest)->removedReason, "a copy");
}

TEST_P(StoreTest, ALeaseThatRunsOutIsClaimedAgainAndOneResultIsKept) {
    Send("Ana", "tick 1\n");
    const std::unique_ptr<Store> other = Another();
    const std::optional<Claim> first = store_->ClaimNext("lost", 0.2, 1);
    ASSERT_TRUE(first);
    EXPECT_FALSE(other->ClaimNext("other", 30, 1)) << "a claim is held until its lease ends";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::optional<Claim> second = other->ClaimNext("other", 30, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, first->id);
    EXPECT_EQ(second->attempt, 2);
    other->Finish(*second, "other", Verified(Win(2000), 1));
    // The first worker comes back late with another answer: dropped.
    store_->Finish(*first, "lost", Verified(Win(1000), 1));
    const std::optional<RunRecord> run = store_->FindRun(first->id);
    ASSERT_EQ(run->verifications.size(), 1u);
    EXPECT_EQ(run->verifications[0].ticks, 2000);
    EXPECT_FALSE(run->queued);
}

TEST_P(StoreTest, TwoFailuresRejectARunWithTheReason) {
    const RunId id = Send("Ana", "tick 1\n").id;
    store_->Fail(store_->ClaimNext("a", 30, 1)->id, "a", "the worker was killed");
    EXPECT_EQ(store_->QueueLength(), 1);
    store_->Fail(store_->ClaimNext("b", 30, 1)->id, "b", "over the CPU time limit");
    EXPECT_EQ(store_->QueueLength(), 0);
    const Verification kept = store_->FindRun(id)->verifications.at(0);
    EXPECT_EQ(kept.status, "rejected");
    EXPECT_EQ(kept.reason, "the verifier failed on it twice: over the CPU time limit");
}

TEST_P(StoreTest, NewRulesCarryUnchangedRunsOverAndKeepChangedOnesOnTheOldBoard) {
    Send("Ana", "tick 1\n");
    Send("Bo", "tick 2\n");
    const RunId ana = Verify(Win(2000, "claims=- dump=a rules=1"));
    const RunId bo = Verify(Win(2100, "claims=- dump=b rules=1"));
    const std::string anaDate = store_->FindRun(ana)->verifications[0].verifiedAt;
    EXPECT_EQ(store_->QueueAll(), 2);
    Verify(Win(2000, "claims=- dump=a rules=2"), 2);
    Verify(Win(2500, "claims=- dump=c rules=2"), 2);
    EXPECT_EQ(store_->CurrentRules(), 2);
    using Top = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(this->Top(0, 2), (Top{{"Ana", 2000}, {"Bo", 2500}}));
    EXPECT_EQ(this->Top(0, 1), (Top{{"Ana", 2000}, {"Bo", 2100}}));
    const std::optional<RunRecord> carried = store_->FindRun(ana);
    ASSERT_EQ(carried->verifications.size(), 2u);
    EXPECT_EQ(carried->verifications[0].rules, 2);
    EXPECT_EQ(carried->verifications[0].verifiedAt, anaDate);
    EXPECT_EQ(carried->verifications[0].ordinal, carried->verifications[1].ordinal);
    EXPECT_NE(store_->FindRun(bo)->verifications[0].ordinal, store_->FindRun(bo)->verifications[1].ordinal);
}

TEST_P(StoreTest, AnImportKeepsIdsDatesAndTokensAndNewRunsFollowIt) {
    Player player{40, "Ana", "ana", Sha256Hex(TokenOf("ana")), false, "2026-01-02T03:04:05.678Z"};
    ASSERT_TRUE(store_->ImportPlayer(player));
    EXPECT_FALSE(store_->ImportPlayer(player));
    RunRecord run;
    run.id = 70;
    run.playerId = 40;
    run.identity = RunIdentity("tick 9\n");
    run.submittedAt = "2026-01-02T03:05:00.000Z";
    Verification v = Verified(Win(1800), 1);
    v.verifiedAt = "2026-01-02T03:05:01.000Z";
    v.ordinal = 7;
    run.verifications.push_back(v);
    ASSERT_TRUE(store_->ImportRun(run, "tick 9\n"));
    const std::optional<RunRecord> kept = store_->FindRun(70);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, "Ana");
    EXPECT_EQ(kept->submittedAt, "2026-01-02T03:05:00.000Z");
    EXPECT_EQ(kept->verifications.at(0).verifiedAt, "2026-01-02T03:05:01.000Z");
    EXPECT_EQ(store_->Board(BoardKey{"unassisted", 0, 1}, 10).at(0).id, 70);
    // The imported token still owns the name; new runs and players come after.
    const SubmitAnswer next = Send("Ana", "tick 10\n", TokenOf("ana"));
    EXPECT_EQ(next.result, SubmitResult::Queued);
    EXPECT_GT(next.id, 70);
    EXPECT_EQ(Send("Bo", "tick 11\n").result, SubmitResult::NewPlayer);
    EXPECT_GT(store_->FindPlayer("bo")->id, 40);
    // A later verification ranks after the imported one at equal ticks.
    Verify(Win(1800));
    Verify(Win(1800));
    EXPECT_EQ(store_->Board(BoardKey{"unassisted", 0, 1}, 10).at(0).name, "Ana");
}

TEST_P(StoreTest, ReopeningKeepsEverythingAndMigratesOnce) {
    const RunId id = Send("Ana", "tick 1\n").id;
    Verify(Win(2000));
    Reopen();
    Reopen();
    EXPECT_EQ(store_->FindRun(id)->verifications.at(0).ticks, 2000);
    EXPECT_EQ(store_->FindPlayer("ana")->name, "Ana");
    EXPECT_EQ(store_->Players().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& param) { return param.param; });

}  // namespace
}  // namespace hopwick::board
