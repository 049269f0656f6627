/*
 * Keeps the whole board in one SQLite file: players, runs with their recordings, one verification
 * per run and rules number, ranked places, each player's bests, the verification queue and live
 * runs. Callable methods such as Submit and Board lock mutex_ first and talk to SQLite through
 * Statement objects, with multi-step writes inside a Transaction that rolls back unless committed,
 * so an early return writes nothing. Helpers such as InsertVerification, RefreshBests and
 * RejectFailed take no lock and run inside their caller's lock and transaction. Runs come in
 * through Submit or ImportRun, are leased to workers by ClaimNext, and leave the queue through
 * Finish or RejectFailed. Verified results become ranked rows whose per-player bests Board,
 * SumOfBest and RankOf read.
 */
#include "board/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "board/Identity.h"
#include "board/Line.h"
#include "board/Live.h"

namespace hopwick::board {

namespace {

// The schema, one migration a step: a database at version N runs the steps
// after N, each in its own transaction. Never edit a step that has shipped;
// add one.
constexpr std::array<const char*, 3> kMigrations = {
    R"sql(
CREATE TABLE players (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  token_hash TEXT NOT NULL,
  banned INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE runs (
  id INTEGER PRIMARY KEY,
  identity TEXT NOT NULL UNIQUE,
  player_id INTEGER NOT NULL REFERENCES players(id),
  recording BLOB NOT NULL,
  submitted_at TEXT NOT NULL,
  removed_reason TEXT
);
CREATE INDEX runs_player ON runs(player_id);
CREATE TABLE verifications (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  rules INTEGER NOT NULL,
  status TEXT NOT NULL,
  line TEXT NOT NULL,
  reason TEXT NOT NULL,
  ticks INTEGER NOT NULL,
  splits TEXT NOT NULL,
  score TEXT NOT NULL,
  category TEXT NOT NULL,
  verified_at TEXT NOT NULL,
  ordinal INTEGER NOT NULL,
  PRIMARY KEY (run_id, rules)
);
-- A verified win's places on the boards: level 0 is the whole game.
CREATE TABLE ranked (
  run_id INTEGER NOT NULL REFERENCES runs(id),
  rules INTEGER NOT NULL,
  level INTEGER NOT NULL,
  category TEXT NOT NULL,
  player_id INTEGER NOT NULL,
  ticks INTEGER NOT NULL,
  ordinal INTEGER NOT NULL,
  PRIMARY KEY (run_id, rules, level)
);
CREATE INDEX ranked_board ON ranked(rules, category, level, ticks, ordinal);
CREATE TABLE queue (
  run_id INTEGER PRIMARY KEY REFERENCES runs(id),
  priority INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  last_failure TEXT NOT NULL DEFAULT '',
  lease_owner TEXT,
  lease_until REAL,
  lease_rules INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX queue_order ON queue(priority, run_id);
)sql",
    // Each player's best run on each board, kept as runs are verified,
    // removed and players banned: a board is then a walk down one index.
    R"sql(
CREATE TABLE bests (
  rules INTEGER NOT NULL,
  category TEXT NOT NULL,
  level INTEGER NOT NULL,
  player_id INTEGER NOT NULL,
  run_id INTEGER NOT NULL,
  ticks INTEGER NOT NULL,
  ordinal INTEGER NOT NULL,
  PRIMARY KEY (rules, category, level, player_id)
);
CREATE INDEX bests_board ON bests(rules, category, level, ticks, ordinal);
CREATE INDEX bests_run ON bests(run_id);
CREATE INDEX ranked_player ON ranked(player_id);
INSERT INTO bests SELECT rules, category, level, player_id, run_id, ticks, ordinal FROM (
  SELECT k.*, ROW_NUMBER() OVER (PARTITION BY k.rules, k.category, k.level, k.player_id
                                 ORDER BY k.ticks, k.ordinal) AS n
  FROM ranked k JOIN runs r ON r.id = k.run_id JOIN players p ON p.id = k.player_id
  WHERE r.removed_reason IS NULL AND p.banned = 0
) WHERE n = 1;
)sql",
    // Live runs as they arrive: each chunk's end and arrival ("END@SECONDS,
    // ..."), the bytes the workers re-ran, and a worker's hold on it.
    R"sql(
CREATE TABLE live_runs (
  id INTEGER PRIMARY KEY,
  live_token_hash TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL,
  token_hash TEXT NOT NULL,
  new_token_hash TEXT NOT NULL,
  t0 REAL NOT NULL,
  recording BLOB NOT NULL,
  chunks TEXT NOT NULL,
  checked INTEGER NOT NULL,
  final INTEGER NOT NULL,
  status TEXT NOT NULL,
  reason TEXT NOT NULL,
  run_id INTEGER NOT NULL,
  lease_owner TEXT,
  lease_until REAL
);
CREATE INDEX live_runs_open ON live_runs(status);
)sql",
};

// UTC timestamp text with milliseconds, evaluated inside SQL so every process stamps times from
// the database side in one format.
constexpr const char* kNow = "strftime('%Y-%m-%dT%H:%M:%fZ', 'now')";
// Current time in seconds as a REAL with fractions. ClaimNext and ClaimLive write lease_until on
// this scale and compare against it, and Now() returns it.
constexpr const char* kUnixNow = "((julianday('now') - 2440587.5) * 86400.0)";

// What the board can wait out or report as 503, against a fault of ours.
bool Unavailable(int code) {
    // Extended result codes keep the primary code in their low byte, so masking lets, for example,
    // any extended I/O error match SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL: return true;
    default: return false;
    }
}

// Takes the message from the connection's last error when there is a connection, else from the
// code alone. Transient codes become StoreUnavailable and the rest runtime_error.
[[noreturn]] void Throw(sqlite3* db, int code) {
    const std::string message = std::string("the database: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    if (Unavailable(code)) throw StoreUnavailable(message);
    throw std::runtime_error(message);
}

}  // namespace

// Owns one prepared statement until destruction. Bind indexes count from 1 and column indexes from
// 0, and every SQLite failure is raised through Throw.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, std::string_view sql) : db_(db) {
        const int code = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
        if (code != SQLITE_OK) Throw(db, code);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value) {
        Check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<std::int64_t>(value)); }
    Statement& Bind(int index, double value) {
        Check(sqlite3_bind_double(statement_, index, value));
        return *this;
    }
    Statement& Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as JoinSplits' result
        // may be bound and destroyed before Step.
        Check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    // Without this overload a string literal would be ambiguous between the std::string and
    // string_view overloads.
    Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    Statement& BindBlob(int index, std::string_view bytes) {
        Check(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindNull(int index) {
        Check(sqlite3_bind_null(statement_, index));
        return *this;
    }

    // True while there is a row.
    bool Step() {
        const int code = sqlite3_step(statement_);
        if (code == SQLITE_ROW) return true;
        if (code == SQLITE_DONE) return false;
        // Any other code throws, including BUSY after the busy timeout; Throw never returns, so no
        // value is needed here.
        Throw(db_, code);
    }
    // Steps to the end, for statements whose rows are not read.
    void Run() {
        while (Step()) {
        }
    }

    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const { return sqlite3_column_double(statement_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        // Reading through column_blob returns text and blob columns alike byte for byte at their
        // stated length; NULL gives an empty string.
        const auto* text = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
    }

private:
    void Check(int code) {
        if (code != SQLITE_OK) Throw(db_, code);
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

namespace {

// A write transaction that rolls back unless committed. IMMEDIATE takes the
// write lock at once, so that two processes never deadlock upgrading.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
        // Destruction without Commit rolls back, so an early return or exception in the caller
        // undoes its writes; the rollback's own result is ignored.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        Exec("COMMIT");
        done_ = true;
    }

private:
    void Exec(const char* sql) {
        const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) Throw(db_, code);
    }
    sqlite3* db_;
    bool done_ = false;
};

}  // namespace

SqliteStore::SqliteStore(const std::string& path) {
    // NOMUTEX leaves the connection unserialized by SQLite; this class serializes access through
    // mutex_ instead.
    const int code = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                     nullptr);
    if (code != SQLITE_OK) {
        // sqlite3_open_v2 can return a handle even on failure; its message is used, and it must
        // still be closed.
        const std::string message = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreUnavailable(message);
    }
    try {
        // Other processes (the workers, an operator's command) write the same
        // file: wait for their short transactions rather than fail.
        sqlite3_busy_timeout(db_, 5000);
        // WAL lets readers go on while one writes; NORMAL syncs at
        // checkpoints, which loses nothing when a process dies, only
        // perhaps the last commits when the machine does.
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
        // SQLite enforces the REFERENCES clauses only on connections that turn foreign keys on, so
        // imports of runs for unknown players fail here.
        Execute("PRAGMA foreign_keys=ON");
        Migrate();
    } catch (...) {
        // A constructor that throws runs no destructor, so the handle is closed here before
        // rethrowing.
        sqlite3_close(db_);
        throw;
    }
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

// Runs SQL without parameters, possibly several statements as in a migration step. The error text
// from sqlite3_exec is freed and the connection's message is used instead.
void SqliteStore::Execute(const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    sqlite3_free(error);
    if (code != SQLITE_OK) Throw(db_, code);
}

int SqliteStore::SchemaVersion() {
    std::lock_guard lock(mutex_);
    Statement version(db_, "PRAGMA user_version");
    // user_version is 0 in a new file, and Migrate sets it to the number of steps applied.
    return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

// Applies one step per loop. The version is read inside a BEGIN IMMEDIATE transaction, so two
// processes starting together cannot both run the same step, and the version bump commits together
// with the step. For example, a file at 1 runs kMigrations[1], is set to 2, runs kMigrations[2],
// is set to 3, and then returns.
void SqliteStore::Migrate() {
    while (true) {
        Transaction transaction(db_);
        Statement version(db_, "PRAGMA user_version");
        const int at = version.Step() ? static_cast<int>(version.Int(0)) : 0;
        // Returning here rolls the transaction back, which undoes nothing because only the version
        // was read.
        if (at >= static_cast<int>(kMigrations.size())) return;
        Execute(kMigrations[static_cast<std::size_t>(at)]);
        Execute(("PRAGMA user_version=" + std::to_string(at + 1)).c_str());
        transaction.Commit();
    }
}

// Decides everything in one transaction. An existing name must not be banned and must come with a
// matching token. A stored identity is answered without writing. Otherwise the new player if
// needed, the run and its queue row are written together.
SubmitAnswer SqliteStore::Submit(const Submission& submission) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement player(db_, "SELECT id, token_hash, banned FROM players WHERE name_key = ?");
    player.Bind(1, submission.nameKey);
    std::int64_t playerId = 0;
    bool newPlayer = false;
    if (player.Step()) {
        if (player.Int(2) != 0) return {SubmitResult::Banned, 0};
        // An empty token against a registered name means the submitter holds no claim to it.
        if (submission.tokenHash.empty()) return {SubmitResult::NameTaken, 0};
        if (!SameHash(submission.tokenHash, player.Text(1))) return {SubmitResult::BadToken, 0};
        playerId = player.Int(0);
    }
    Statement owner(db_, "SELECT id, player_id FROM runs WHERE identity = ?");
    owner.Bind(1, submission.identity);
    // The identity is already stored. For this same player the answer is Known with the stored id.
    // For any other player, or for a name not yet registered (playerId still 0), it is
    // SameRunOther.
    if (owner.Step()) {
        if (playerId != 0 && owner.Int(1) == playerId) return {SubmitResult::Known, owner.Int(0)};
        return {SubmitResult::SameRunOther, 0};
    }
    // The player is created only now, so a submission turned away above never registers a name;
    // newTokenHash becomes the stored token.
    if (playerId == 0) {
        Statement insert(db_, std::string("INSERT INTO players (name, name_key, token_hash, created_at) VALUES (?, ?, ?, ") +
                                  kNow + ")");
        insert.Bind(1, submission.name).Bind(2, submission.nameKey).Bind(3, submission.newTokenHash).Run();
        playerId = sqlite3_last_insert_rowid(db_);
        newPlayer = true;
    }
    Statement run(db_, std::string("INSERT INTO runs (identity, player_id, recording, submitted_at) VALUES (?, ?, ?, ") +
                           kNow + ")");
    run.Bind(1, submission.identity).Bind(2, playerId).BindBlob(3, submission.recording).Run();
    const RunId id = sqlite3_last_insert_rowid(db_);
    Statement queue(db_, "INSERT INTO queue (run_id) VALUES (?)");
    // A fresh run joins the queue at the default priority 0, ahead of the priority-1 rows QueueAll
    // adds, because claims take the lowest priority first.
    queue.Bind(1, id).Run();
    transaction.Commit();
    return {newPlayer ? SubmitResult::NewPlayer : SubmitResult::Queued, id};
}

std::vector<Verification> SqliteStore::VerificationsOf(RunId id) {
    Statement select(db_,
                     "SELECT rules, status, line, reason, ticks, splits, score, category, verified_at, ordinal "
                     "FROM verifications WHERE run_id = ? ORDER BY rules DESC");
    select.Bind(1, id);
    std::vector<Verification> verifications;
    while (select.Step()) {
        Verification v;
        v.rules = static_cast<int>(select.Int(0));
        v.status = select.Text(1);
        v.line = select.Text(2);
        v.reason = select.Text(3);
        v.ticks = select.Int(4);
        v.splits = ReadSplits(select.Text(5));
        v.score = select.Text(6);
        v.category = select.Text(7);
        v.verifiedAt = select.Text(8);
        v.ordinal = select.Int(9);
        verifications.push_back(std::move(v));
    }
    return verifications;
}

namespace {

// Column order RunsWhere reads; the last column is 1 while the run still has a queue row. It ends
// in a space so a WHERE clause can follow.
constexpr const char* kRunColumns =
    "SELECT r.id, r.player_id, p.name, r.identity, r.submitted_at, r.removed_reason, "
    "EXISTS (SELECT 1 FROM queue q WHERE q.run_id = r.id) FROM runs r JOIN players p ON p.id = r.player_id ";

}  // namespace

// Expects the columns id, name, name_key, token_hash, banned, created_at in that order, as both
// player queries select them.
Player SqliteStore::ReadPlayer(Statement& select) {
    return Player{select.Int(0), select.Text(1), select.Text(2), select.Text(3), select.Int(4) != 0, select.Text(5)};
}

// condition is pasted into the SQL and may be empty; key, when given, binds its first placeholder.
// Verifications are loaded after all rows are collected, one query per run.
std::vector<RunRecord> SqliteStore::RunsWhere(std::string_view condition, std::optional<std::int64_t> key) {
    Statement select(db_, std::string(kRunColumns) + std::string(condition) + " ORDER BY r.id");
    if (key) select.Bind(1, *key);
    std::vector<RunRecord> runs;
    while (select.Step()) {
        RunRecord run;
        run.id = select.Int(0);
        run.playerId = select.Int(1);
        run.name = select.Text(2);
        run.identity = select.Text(3);
        run.submittedAt = select.Text(4);
        if (!select.IsNull(5)) run.removedReason = select.Text(5);
        run.queued = select.Int(6) != 0;
        runs.push_back(std::move(run));
    }
    for (RunRecord& run : runs) run.verifications = VerificationsOf(run.id);
    return runs;
}

std::optional<RunRecord> SqliteStore::FindRun(RunId id) {
    std::lock_guard lock(mutex_);
    std::vector<RunRecord> runs = RunsWhere("WHERE r.id = ?", id);
    if (runs.empty()) return std::nullopt;
    return std::move(runs.front());
}

std::optional<std::string> SqliteStore::Recording(RunId id) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT recording FROM runs WHERE id = ?");
    select.Bind(1, id);
    if (!select.Step()) return std::nullopt;
    return select.Text(0);
}

std::optional<Player> SqliteStore::FindPlayer(std::string_view nameKey) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT id, name, name_key, token_hash, banned, created_at FROM players WHERE name_key = ?");
    select.Bind(1, nameKey);
    if (!select.Step()) return std::nullopt;
    return ReadPlayer(select);
}

std::vector<RunRecord> SqliteStore::PlayerRuns(std::int64_t playerId) {
    std::lock_guard lock(mutex_);
    return RunsWhere("WHERE r.player_id = ?", playerId);
}

// The highest rules number any verification was made under, or 0 while there are none.
int SqliteStore::CurrentRules() {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT COALESCE(MAX(rules), 0) FROM verifications");
    return select.Step() ? static_cast<int>(select.Int(0)) : 0;
}

// Rebuilds one player's rows of bests from ranked. For each rules, category and level, the fewest
// ticks win, with the lower ordinal breaking ties. Removed runs are skipped, and a banned player
// gets no rows at all. It must run in the caller's transaction after ranked, runs or players
// change.
void SqliteStore::RefreshBests(std::int64_t playerId) {
    Statement clear(db_, "DELETE FROM bests WHERE player_id = ?");
    clear.Bind(1, playerId).Run();
    // player_id is left out of the partition because the query is already limited to one player.
    Statement fill(db_, R"sql(
INSERT INTO bests SELECT rules, category, level, player_id, run_id, ticks, ordinal FROM (
  SELECT k.*, ROW_NUMBER() OVER (PARTITION BY k.rules, k.category, k.level ORDER BY k.ticks, k.ordinal) AS n
  FROM ranked k JOIN runs r ON r.id = k.run_id JOIN players p ON p.id = k.player_id
  WHERE k.player_id = ?1 AND r.removed_reason IS NULL AND p.banned = 0
) WHERE n = 1
)sql");
    fill.Bind(1, playerId).Run();
}

// Walks bests_board in tick order, with ties going to the lower ordinal, that is, to the earlier
// verification. Ranks are 1-based row positions, and splits and score come from the verification
// under the same rules.
std::vector<BoardEntry> SqliteStore::Board(const BoardKey& key, int limit) {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT p.name, b.ticks, b.run_id, v.splits, v.score, v.verified_at, v.rules "
                          "FROM bests b JOIN players p ON p.id = b.player_id "
                          "JOIN verifications v ON v.run_id = b.run_id AND v.rules = b.rules "
                          "WHERE b.rules = ? AND b.category = ? AND b.level = ? "
                          "ORDER BY b.ticks, b.ordinal LIMIT ?");
    select.Bind(1, key.rules).Bind(2, key.category).Bind(3, key.level).Bind(4, limit);
    std::vector<BoardEntry> entries;
    while (select.Step()) {
        entries.push_back(BoardEntry{static_cast<int>(entries.size()) + 1, select.Text(0), select.Int(1), select.Int(2),
                                     ReadSplits(select.Text(3)), select.Text(4), select.Text(5),
                                     static_cast<int>(select.Int(6))});
    }
    return entries;
}

// Ranks players by the sum of their best level times (level > 0) for one category and rules. Only
// players with exactly four level bests count, and ties go to the player whose highest ordinal
// among those bests is lower. limit counts players; each one's bests are then joined back to list
// its run per level.
std::vector<SumEntry> SqliteStore::SumOfBest(const std::string& category, int rules, int limit) {
    std::lock_guard lock(mutex_);
    Statement select(db_, R"sql(
WITH sums AS (
  SELECT player_id, SUM(ticks) AS ticks, MAX(ordinal) AS ordinal FROM bests
  WHERE rules = ?1 AND category = ?2 AND level > 0
  GROUP BY player_id HAVING COUNT(*) = 4
  ORDER BY ticks, ordinal LIMIT ?3
)
SELECT s.player_id, p.name, s.ticks, b.level, b.run_id FROM sums s JOIN players p ON p.id = s.player_id
JOIN bests b ON b.player_id = s.player_id AND b.rules = ?1 AND b.category = ?2 AND b.level > 0
ORDER BY s.ticks, s.ordinal, s.player_id, b.level
)sql");
    select.Bind(1, rules).Bind(2, category).Bind(3, limit);
    std::vector<SumEntry> entries;
    std::int64_t player = -1;
    // Rows arrive grouped by player in rank order, so a new player_id starts the next entry and
    // runs collect in level order. For example, rows for player 7 at levels 1 to 4 and then player
    // 9 give rank 1 to player 7 with four runs, then rank 2.
    while (select.Step()) {
        if (select.Int(0) != player) {
            player = select.Int(0);
            entries.push_back(SumEntry{static_cast<int>(entries.size()) + 1, select.Text(1), select.Int(2), {}});
        }
        entries.back().runs.push_back(select.Int(4));
    }
    return entries;
}

// Only a run that is now its player's best whole-game run (level 0) has a rank; otherwise nullopt.
// The rank is one more than the bests strictly ahead: two faster players plus one with equal ticks
// and a lower ordinal give 4.
std::optional<int> SqliteStore::RankOf(RunId id, int rules) {
    std::lock_guard lock(mutex_);
    Statement best(db_, "SELECT category, ticks, ordinal FROM bests WHERE run_id = ? AND rules = ? AND level = 0");
    best.Bind(1, id).Bind(2, rules);
    if (!best.Step()) return std::nullopt;
    Statement ahead(db_, "SELECT COUNT(*) FROM bests WHERE rules = ?1 AND category = ?2 AND level = 0 "
                         "AND (ticks < ?3 OR (ticks = ?3 AND ordinal < ?4))");
    ahead.Bind(1, rules).Bind(2, best.Text(0)).Bind(3, best.Int(1)).Bind(4, best.Int(2));
    // COUNT always yields one row, so Step's result needs no check.
    ahead.Step();
    return static_cast<int>(ahead.Int(0)) + 1;
}

// Closes a run the workers could not verify. It stores a rejected verification under the rules of
// the last lease and drops the queue row, inside the caller's transaction. When no run row
// matches, player id 0 is used.
void SqliteStore::RejectFailed(RunId id, int rules, const std::string& reason) {
    Verification rejected;
    rejected.rules = rules;
    rejected.status = "rejected";
    rejected.reason = reason;
    Statement owner(db_, "SELECT player_id FROM runs WHERE id = ?");
    owner.Bind(1, id);
    const std::int64_t playerId = owner.Step() ? owner.Int(0) : 0;
    InsertVerification(id, playerId, rejected);
    Statement done(db_, "DELETE FROM queue WHERE run_id = ?");
    done.Bind(1, id).Run();
}

// Leases the first queue row that is free or whose lease has lapsed, by priority then run id. It
// stamps the owner, the expiry (now plus leaseSeconds) and the worker's rules, and counts the
// attempt. One transaction covers the search and the take, so two workers cannot take the same
// row.
std::optional<Claim> SqliteStore::ClaimNext(const std::string& owner, double leaseSeconds, int rules) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    while (true) {
        Statement next(db_, std::string("SELECT q.run_id, q.attempts, q.last_failure, q.lease_owner IS NOT NULL, "
                                        "q.lease_rules, r.recording, r.identity LIKE 'live:%' FROM queue q JOIN runs r ON r.id = q.run_id "
                                        "WHERE q.lease_owner IS NULL OR q.lease_until < ") +
                                kUnixNow + " ORDER BY q.priority, q.run_id LIMIT 1");
        if (!next.Step()) {
            // Commits rather than rolls back so that rejections written by earlier passes of the
            // loop are kept.
            transaction.Commit();
            return std::nullopt;
        }
        const RunId id = next.Int(0);
        const int attempts = static_cast<int>(next.Int(1));
        // A selected row that has an owner was picked only because its lease expired while that
        // worker was silent. Once attempts reach kMaxAttempts the run is rejected, and the loop
        // looks for the next row.
        const bool leaseRanOut = next.Int(3) != 0;
        if (leaseRanOut && attempts >= kMaxAttempts) {
            RejectFailed(id, static_cast<int>(next.Int(4)), "the verifier failed on it twice: it stopped answering");
            continue;
        }
        // attempts + 1 matches the count the UPDATE below stores; the last field is true for runs
        // whose identity begins with 'live:'.
        Claim claim{id, next.Text(5), attempts + 1, next.Int(6) != 0};
        Statement take(db_, std::string("UPDATE queue SET attempts = attempts + 1, lease_owner = ?, lease_until = ") +
                                kUnixNow + " + ?, lease_rules = ? WHERE run_id = ?");
        take.Bind(1, owner).Bind(2, leaseSeconds).Bind(3, rules).Bind(4, id).Run();
        transaction.Commit();
        return claim;
    }
}

// Records one verdict for a run under its rules. For a verified verdict that is newly stored, it
// also writes the ranked places and refreshes the player's bests. It runs inside the caller's lock
// and transaction.
void SqliteStore::InsertVerification(RunId id, std::int64_t playerId, const Verification& verification) {
    Verification kept = verification;
    // An ordinal of 0 means none was assigned. If the run's latest earlier verification has the
    // same status and a line equal after WithoutRules, its verifiedAt and ordinal are kept, so
    // re-verifying under new rules keeps the run's tie-break place. Otherwise it takes the next
    // ordinal over all verifications and the current time.
    if (kept.ordinal == 0) {
        // Carried over: the run's latest earlier verification said the same
        // but for its rules.
        Statement previous(db_, "SELECT line, status, verified_at, ordinal FROM verifications "
                                "WHERE run_id = ? AND rules < ? ORDER BY rules DESC LIMIT 1");
        previous.Bind(1, id).Bind(2, kept.rules);
        if (previous.Step() && !kept.line.empty() && previous.Text(1) == kept.status &&
            WithoutRules(previous.Text(0)) == WithoutRules(kept.line)) {
            kept.verifiedAt = previous.Text(2);
            kept.ordinal = previous.Int(3);
        } else {
            Statement next(db_, std::string("SELECT COALESCE(MAX(ordinal), 0) + 1, ") + kNow + " FROM verifications");
            next.Step();
            kept.ordinal = next.Int(0);
            kept.verifiedAt = next.Text(1);
        }
    }
    // OR IGNORE keeps the first verdict for a (run_id, rules) pair; a repeat stores nothing, and
    // the check below then skips ranking.
    Statement insert(db_, "INSERT OR IGNORE INTO verifications (run_id, rules, status, line, reason, ticks, splits, "
                          "score, category, verified_at, ordinal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, id)
        .Bind(2, kept.rules)
        .Bind(3, kept.status)
        .Bind(4, kept.line)
        .Bind(5, kept.reason)
        .Bind(6, kept.ticks)
        .Bind(7, JoinSplits(kept.splits))
        .Bind(8, kept.score)
        .Bind(9, kept.category)
        .Bind(10, kept.verifiedAt)
        .Bind(11, kept.ordinal)
        .Run();
    if (sqlite3_changes(db_) == 0 || kept.status != "verified") return;
    const auto place = [&](int level, std::int64_t ticks) {
        Statement one(db_, "INSERT INTO ranked (run_id, rules, level, category, player_id, ticks, ordinal) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)");
        one.Bind(1, id).Bind(2, kept.rules).Bind(3, level).Bind(4, kept.category).Bind(5, playerId).Bind(6, ticks);
        one.Bind(7, kept.ordinal).Run();
    };
    place(0, kept.ticks);
    // Splits are read as cumulative tick counts, so each level's time is a split minus the one
    // before. For example, splits 100, 250, 400 give levels 1 to 3 times of 100, 150 and 150;
    // splits beyond kLevels are ignored.
    std::int64_t start = 0;
    int level = 1;
    for (const std::int64_t split : kept.splits) {
        if (level > kLevels) break;
        place(level++, split - start);
        start = split;
    }
    RefreshBests(playerId);
}

// Stores the verdict only while owner still holds the lease. Otherwise the early return rolls back
// and the result is dropped.
void SqliteStore::Finish(const Claim& claim, const std::string& owner, const Verification& verification) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement held(db_, "SELECT r.player_id FROM queue q JOIN runs r ON r.id = q.run_id "
                        "WHERE q.run_id = ? AND q.lease_owner = ?");
    held.Bind(1, claim.id).Bind(2, owner);
    if (!held.Step()) return;  // the lease was lost: another worker has it
    InsertVerification(claim.id, held.Int(0), verification);
    Statement done(db_, "DELETE FROM queue WHERE run_id = ?");
    done.Bind(1, claim.id).Run();
    transaction.Commit();
}

// Called by the lease holder when verification fails. attempts was already counted at claim time,
// so at kMaxAttempts the run is rejected. Below that, the lease is cleared and the reason kept, so
// the row can be claimed again. A caller that no longer holds the lease changes nothing.
void SqliteStore::Fail(RunId id, const std::string& owner, const std::string& reason) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement held(db_, "SELECT attempts, lease_rules FROM queue WHERE run_id = ? AND lease_owner = ?");
    held.Bind(1, id).Bind(2, owner);
    if (!held.Step()) return;
    if (held.Int(0) >= kMaxAttempts) {
        RejectFailed(id, static_cast<int>(held.Int(1)), "the verifier failed on it twice: " + reason);
    } else {
        Statement release(db_, "UPDATE queue SET lease_owner = NULL, lease_until = NULL, last_failure = ? "
                               "WHERE run_id = ?");
        release.Bind(1, reason).Bind(2, id).Run();
    }
    transaction.Commit();
}

std::vector<std::pair<RunId, std::string>> SqliteStore::Claims() {
    std::lock_guard lock(mutex_);
    // Lists every lease held, lapsed ones included, since lease_until is not checked.
    Statement select(db_, "SELECT run_id, lease_owner FROM queue WHERE lease_owner IS NOT NULL");
    std::vector<std::pair<RunId, std::string>> claims;
    while (select.Step()) claims.emplace_back(select.Int(0), select.Text(1));
    return claims;
}

int SqliteStore::QueueLength() {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT COUNT(*) FROM queue");
    return select.Step() ? static_cast<int>(select.Int(0)) : 0;
}

// Puts every run, removed ones included, back in the queue at priority 1, behind new submissions.
// Runs already queued keep their row and are not counted, so the result is the number added.
int SqliteStore::QueueAll() {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement queue(db_, "INSERT OR IGNORE INTO queue (run_id, priority) SELECT id, 1 FROM runs");
    queue.Run();
    const int added = sqlite3_changes(db_);
    transaction.Commit();
    return added;
}

// Marks the run removed, leaving its ranked rows in place, and rebuilds its owner's bests so it
// drops off the boards. Returns false when there is no such run.
bool SqliteStore::Remove(RunId id, const std::string& reason) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement owner(db_, "SELECT player_id FROM runs WHERE id = ?");
    owner.Bind(1, id);
    if (!owner.Step()) return false;
    Statement update(db_, "UPDATE runs SET removed_reason = ? WHERE id = ?");
    update.Bind(1, reason).Bind(2, id).Run();
    RefreshBests(owner.Int(0));
    transaction.Commit();
    return true;
}

// Sets the flag and rebuilds the player's bests, which then come out empty and take the player off
// every board; their runs and verifications stay.
bool SqliteStore::Ban(std::string_view nameKey) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement player(db_, "SELECT id FROM players WHERE name_key = ?");
    player.Bind(1, nameKey);
    if (!player.Step()) return false;
    Statement update(db_, "UPDATE players SET banned = 1 WHERE id = ?");
    update.Bind(1, player.Int(0)).Run();
    RefreshBests(player.Int(0));
    transaction.Commit();
    return true;
}

// Fails when newKey belongs to a different player. The <> test lets a player keep their key while
// changing only the shown name. Also returns false when oldKey matches no one.
bool SqliteStore::Rename(std::string_view oldKey, const std::string& newName, const std::string& newKey) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement taken(db_, "SELECT 1 FROM players WHERE name_key = ? AND name_key <> ?");
    taken.Bind(1, newKey).Bind(2, oldKey);
    if (taken.Step()) return false;
    Statement update(db_, "UPDATE players SET name = ?, name_key = ? WHERE name_key = ?");
    update.Bind(1, newName).Bind(2, newKey).Bind(3, oldKey).Run();
    const bool renamed = sqlite3_changes(db_) > 0;
    transaction.Commit();
    return renamed;
}

// A single statement, so no transaction; false when no player has the key.
bool SqliteStore::ResetToken(std::string_view nameKey, const std::string& tokenHash) {
    std::lock_guard lock(mutex_);
    Statement update(db_, "UPDATE players SET token_hash = ? WHERE name_key = ?");
    update.Bind(1, tokenHash).Bind(2, nameKey).Run();
    return sqlite3_changes(db_) > 0;
}

std::vector<Player> SqliteStore::Players() {
    std::lock_guard lock(mutex_);
    Statement select(db_, "SELECT id, name, name_key, token_hash, banned, created_at FROM players ORDER BY id");
    std::vector<Player> players;
    while (select.Step()) {
        players.push_back(ReadPlayer(select));
    }
    return players;
}

std::vector<RunRecord> SqliteStore::Runs() {
    std::lock_guard lock(mutex_);
    return RunsWhere("", std::nullopt);
}

// Keeps the given id so imported runs still point at it. A row whose id or name_key already exists
// is ignored, and false is returned.
bool SqliteStore::ImportPlayer(const Player& player) {
    std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT OR IGNORE INTO players (id, name, name_key, token_hash, banned, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?)");
    insert.Bind(1, player.id)
        .Bind(2, player.name)
        .Bind(3, player.nameKey)
        .Bind(4, player.tokenHash)
        .Bind(5, player.banned ? 1 : 0)
        .Bind(6, player.createdAt)
        .Run();
    return sqlite3_changes(db_) > 0;
}

// Keeps the run's id too, and needs its player imported first because foreign keys are on. A run
// already present is left alone and false returned. Verifications are replayed through
// InsertVerification, which rebuilds ranked and bests and keeps any nonzero ordinal as given.
bool SqliteStore::ImportRun(const RunRecord& run, const std::string& recording) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement insert(db_, "INSERT OR IGNORE INTO runs (id, identity, player_id, recording, submitted_at, removed_reason) "
                          "VALUES (?, ?, ?, ?, ?, ?)");
    insert.Bind(1, run.id).Bind(2, run.identity).Bind(3, run.playerId).BindBlob(4, recording).Bind(5, run.submittedAt);
    if (run.removedReason) {
        insert.Bind(6, *run.removedReason);
    } else {
        insert.BindNull(6);
    }
    insert.Run();
    if (sqlite3_changes(db_) == 0) return false;
    for (const Verification& verification : run.verifications) InsertVerification(run.id, run.playerId, verification);
    if (run.queued) {
        Statement queue(db_, "INSERT OR IGNORE INTO queue (run_id) VALUES (?)");
        queue.Bind(1, run.id).Run();
    }
    transaction.Commit();
    return true;
}

namespace {

// Column order ReadLive reads.
constexpr const char* kLiveColumns =
    "SELECT id, live_token_hash, name, name_key, token_hash, new_token_hash, t0, recording, chunks, checked, final, "
    "status, reason, run_id FROM live_runs ";

}  // namespace

// Time from the database's clock, the same clock lease expiries are measured against.
double SqliteStore::Now() {
    std::lock_guard lock(mutex_);
    Statement select(db_, std::string("SELECT ") + kUnixNow);
    select.Step();
    return select.Real(0);
}

LiveRun SqliteStore::ReadLive(Statement& select) {
    LiveRun run;
    run.id = select.Int(0);
    run.liveTokenHash = select.Text(1);
    run.name = select.Text(2);
    run.nameKey = select.Text(3);
    run.tokenHash = select.Text(4);
    run.newTokenHash = select.Text(5);
    run.t0 = select.Real(6);
    run.recording = select.Text(7);
    run.chunks = ReadChunks(select.Text(8));
    run.checked = select.Int(9);
    run.final = select.Int(10) != 0;
    run.status = select.Text(11);
    run.reason = select.Text(12);
    run.run = select.Int(13);
    return run;
}

// A new live run starts open and empty: zero-length recording, no chunks, nothing checked, not
// final, run id 0. Everything after that comes through UpdateLive.
void SqliteStore::StartLive(const LiveRun& run) {
    std::lock_guard lock(mutex_);
    Statement insert(db_, "INSERT INTO live_runs (live_token_hash, name, name_key, token_hash, new_token_hash, t0, "
                          "recording, chunks, checked, final, status, reason, run_id) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, '', 0, 0, 'open', '', 0)");
    insert.Bind(1, run.liveTokenHash).Bind(2, run.name).Bind(3, run.nameKey).Bind(4, run.tokenHash);
    insert.Bind(5, run.newTokenHash).Bind(6, run.t0).BindBlob(7, "").Run();
}

std::optional<LiveRun> SqliteStore::FindLive(std::string_view liveTokenHash) {
    std::lock_guard lock(mutex_);
    Statement select(db_, std::string(kLiveColumns) + "WHERE live_token_hash = ?");
    select.Bind(1, liveTokenHash);
    if (!select.Step()) return std::nullopt;
    return ReadLive(select);
}

// Read-modify-write in one transaction: change edits the run and returns whether to save it. On
// false the row and any worker's lease stay as they were, and the run is returned as read. On true
// the edited fields are written and the lease cleared, ending a worker's hold.
std::optional<LiveRun> SqliteStore::UpdateLive(std::string_view liveTokenHash,
                                               const std::function<bool(LiveRun&)>& change) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement select(db_, std::string(kLiveColumns) + "WHERE live_token_hash = ?");
    select.Bind(1, liveTokenHash);
    if (!select.Step()) return std::nullopt;
    LiveRun run = ReadLive(select);
    if (!change(run)) return run;
    Statement update(db_, "UPDATE live_runs SET recording = ?, chunks = ?, checked = ?, final = ?, status = ?, "
                          "reason = ?, run_id = ?, lease_owner = NULL, lease_until = NULL WHERE id = ?");
    update.BindBlob(1, run.recording).Bind(2, JoinChunks(run.chunks)).Bind(3, run.checked);
    update.Bind(4, run.final ? 1 : 0).Bind(5, run.status).Bind(6, run.reason).Bind(7, run.run).Bind(8, run.id).Run();
    transaction.Commit();
    return run;
}

// Leases the oldest open live run that has work to do, meaning bytes past checked or the final
// flag set, whose lease is free or lapsed. Unlike ClaimNext it counts no attempts.
std::optional<LiveRun> SqliteStore::ClaimLive(const std::string& owner, double leaseSeconds) {
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement select(db_, std::string(kLiveColumns) +
                              "WHERE status = 'open' AND (final = 1 OR checked < length(recording)) "
                              "AND (lease_owner IS NULL OR lease_until < " + kUnixNow + ") ORDER BY id LIMIT 1");
    if (!select.Step()) {
        transaction.Commit();
        return std::nullopt;
    }
    LiveRun run = ReadLive(select);
    Statement take(db_, std::string("UPDATE live_runs SET lease_owner = ?, lease_until = ") + kUnixNow +
                            " + ? WHERE id = ?");
    take.Bind(1, owner).Bind(2, leaseSeconds).Bind(3, run.id).Run();
    transaction.Commit();
    return run;
}

}  // namespace hopwick::board
