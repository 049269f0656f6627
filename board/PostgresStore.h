#pragma once

#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "board/Store.h"

struct pg_conn;

// The store on PostgreSQL, for a board of many servers and workers on many
// machines: the same tables and numbered migrations as SQLite, the SQL of
// each in PostgresStore.cpp. Workers claim runs with FOR UPDATE SKIP LOCKED
// and a lease, so that any number of them share one queue.
namespace hopwick::board {

// A statement's parameter: text, bytes (sent as binary) or NULL.
struct PgParam {
    std::optional<std::string> value;
    bool bytes = false;
};

class PostgresStore final : public Store {
public:
    // Connects to `address` (postgresql://...) and brings its schema up to
    // date. Throws StoreUnavailable when the database cannot be reached.
    explicit PostgresStore(const std::string& address);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    // Whether an address names a PostgreSQL database rather than a file.
    static bool Names(std::string_view address);

    SubmitAnswer Submit(const Submission& submission) override;
    std::optional<RunRecord> FindRun(RunId id) override;
    std::optional<std::string> Recording(RunId id) override;
    std::optional<Player> FindPlayer(std::string_view nameKey) override;
    std::vector<RunRecord> PlayerRuns(std::int64_t playerId) override;
    int CurrentRules() override;
    std::vector<BoardEntry> Board(const BoardKey& key, int limit) override;
    std::vector<SumEntry> SumOfBest(const std::string& category, int rules, int limit) override;
    std::optional<int> RankOf(RunId id, int rules) override;
    std::optional<Claim> ClaimNext(const std::string& owner, double leaseSeconds, int rules) override;
    void Finish(const Claim& claim, const std::string& owner, const Verification& verification) override;
    void Fail(RunId id, const std::string& owner, const std::string& reason) override;
    std::vector<std::pair<RunId, std::string>> Claims() override;
    int QueueLength() override;
    int QueueAll() override;
    bool Remove(RunId id, const std::string& reason) override;
    bool Ban(std::string_view nameKey) override;
    bool Rename(std::string_view oldKey, const std::string& newName, const std::string& newKey) override;
    bool ResetToken(std::string_view nameKey, const std::string& tokenHash) override;
    std::vector<Player> Players() override;
    std::vector<RunRecord> Runs() override;
    bool ImportPlayer(const Player& player) override;
    bool ImportRun(const RunRecord& run, const std::string& recording) override;
    double Now() override;
    void StartLive(const LiveRun& run) override;
    std::optional<LiveRun> FindLive(std::string_view liveTokenHash) override;
    std::optional<LiveRun> UpdateLive(std::string_view liveTokenHash,
                                      const std::function<bool(LiveRun&)>& change) override;
    std::optional<LiveRun> ClaimLive(const std::string& owner, double leaseSeconds) override;

    // The schema's version: the number of migrations applied.
    int SchemaVersion();

    class Result;

private:
    class Transaction;
    Result Query(std::string_view sql, std::initializer_list<PgParam> params = {}, bool bytesOut = false);
    void Connect();
    void Migrate();
    std::vector<Verification> VerificationsOf(RunId id);
    std::vector<RunRecord> RunsWhere(std::string_view condition, std::initializer_list<PgParam> params);
    void InsertVerification(RunId id, std::int64_t playerId, const Verification& verification);
    void RejectFailed(RunId id, int rules, const std::string& reason);
    void RecomputeBest(std::int64_t playerId);
    SubmitAnswer TrySubmit(const Submission& submission);
    LiveRun ReadLive(const Result& select);

    std::string address_;
    std::mutex mutex_;
    pg_conn* db_ = nullptr;
    bool inTransaction_ = false;
};

}  // namespace hopwick::board
