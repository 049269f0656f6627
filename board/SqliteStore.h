#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <string>

#include "board/Store.h"

struct sqlite3;

// The store on one SQLite file in WAL mode, shared by the server and its
// workers (each process opens its own connection). Every statement the
// board runs on SQLite is in SqliteStore.cpp; the schema is the numbered
// migrations there.
namespace hopwick::board {

class SqliteStore final : public Store {
public:
    // Opens (creating) the file and brings its schema up to date. Throws
    // StoreUnavailable when the file cannot be opened or written.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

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

private:
    class Statement;
    void Execute(const char* sql);
    void Migrate();
    void InsertVerification(RunId id, std::int64_t playerId, const Verification& verification);
    std::vector<Verification> VerificationsOf(RunId id);
    // Runs with their players and verifications; `key` binds the condition's one ?.
    std::vector<RunRecord> RunsWhere(std::string_view condition, std::optional<std::int64_t> key);
    void RejectFailed(RunId id, int rules, const std::string& reason);
    LiveRun ReadLive(Statement& select);
    static Player ReadPlayer(Statement& select);
    // Recomputes a player's best run on every board.
    void RefreshBests(std::int64_t playerId);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace hopwick::board
