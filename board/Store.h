#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the board keeps: players, runs with their recordings, each run's
// verifications (one per rules version), and the queue of runs waiting for a
// worker. One interface for every database the board runs on; no engine's
// types appear here, and every statement lives in the store that speaks it.
namespace hopwick::board {

using RunId = std::int64_t;

// The store cannot take a write now (a full disk, a file-size limit, a
// database that is down): the board answers 503 and nothing stored is hurt.
struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A player as the store knows them. `nameKey` is the name under full case
// folding: two names with one key are one name.
struct Player {
    std::int64_t id = 0;
    std::string name;
    std::string nameKey;
    std::string tokenHash;
    bool banned = false;
    std::string createdAt;
};

// A run sent to the board. `tokenHash` is the hash of the token the sender
// gave (empty for none); `newTokenHash` is kept for the player when the name
// is free.
struct Submission {
    std::string name;
    std::string nameKey;
    std::string tokenHash;
    std::string newTokenHash;
    std::string identity;
    std::string recording;
};

enum class SubmitResult : std::uint8_t {
    Queued,       // a new run, waiting for a worker
    Known,        // the same inputs from the same player: the run already kept
    NewPlayer,    // a new run under a name it has just taken
    NameTaken,    // the name is someone's and no token was given
    BadToken,     // the name is someone's and the token is not theirs
    Banned,       // the player may not submit
    SameRunOther  // these inputs are another player's run
};

struct SubmitAnswer {
    SubmitResult result = SubmitResult::Queued;
    RunId id = 0;
};

// One verification of a run under one rules version.
struct Verification {
    int rules = 0;
    std::string status;  // "verified" or "rejected"
    std::string line;
    std::string reason;
    std::int64_t ticks = 0;
    std::vector<std::int64_t> splits;
    std::string score;
    std::string category;
    std::string verifiedAt;
    // Orders verifications in time: equal ticks rank by it. A verification
    // carried over to new rules keeps its first one, and its date.
    std::int64_t ordinal = 0;
};

struct RunRecord {
    RunId id = 0;
    std::int64_t playerId = 0;
    std::string name;
    std::string identity;
    std::string submittedAt;
    std::optional<std::string> removedReason;
    bool queued = false;
    // The latest first.
    std::vector<Verification> verifications;
};

// Which board: a category, one of its levels (0 for the whole game), and a
// rules version.
struct BoardKey {
    std::string category;
    int level = 0;
    int rules = 0;
    bool operator==(const BoardKey&) const = default;
};

struct BoardEntry {
    int rank = 0;
    std::string name;
    std::int64_t ticks = 0;
    RunId id = 0;
    std::vector<std::int64_t> splits;
    std::string score;
    std::string date;
    int rules = 0;
};

// A player's best levels added up: one entry per player with all four.
struct SumEntry {
    int rank = 0;
    std::string name;
    std::int64_t ticks = 0;
    std::vector<RunId> runs;  // the run of each level's best
};

// A run handed to one worker until its lease ends.
struct Claim {
    RunId id = 0;
    std::string recording;
    int attempt = 0;
    bool live = false;  // a live run's: it ranks on the live board
};

// A live run: its recording as it arrived, each chunk stamped with the
// board's clock, and what the workers found so far.
struct LiveRun {
    std::int64_t id = 0;
    std::string liveTokenHash;
    // The submission made of it when it passes.
    std::string name;
    std::string nameKey;
    std::string tokenHash;
    std::string newTokenHash;
    double t0 = 0;  // the board's clock when the token was issued, in seconds
    std::string recording;
    std::vector<std::pair<std::int64_t, double>> chunks;  // each one's end and arrival
    std::int64_t checked = 0;                             // bytes the workers re-ran
    bool final = false;
    std::string status = "open";  // open, failed or passed
    std::string reason;
    RunId run = 0;  // the ranked run it became
};

class Store {
public:
    virtual ~Store() = default;

    // The submission in one transaction: the name's owner, the identity's
    // owner and the new run with its place in the queue.
    virtual SubmitAnswer Submit(const Submission& submission) = 0;

    virtual std::optional<RunRecord> FindRun(RunId id) = 0;
    virtual std::optional<std::string> Recording(RunId id) = 0;
    virtual std::optional<Player> FindPlayer(std::string_view nameKey) = 0;
    virtual std::vector<RunRecord> PlayerRuns(std::int64_t playerId) = 0;

    // The newest rules version any run was verified under (0 for none).
    virtual int CurrentRules() = 0;
    // One entry per player, fastest first, ties by the earlier verification.
    virtual std::vector<BoardEntry> Board(const BoardKey& key, int limit) = 0;
    virtual std::vector<SumEntry> SumOfBest(const std::string& category, int rules, int limit) = 0;
    // The rank of a run on its board, when it is its player's best there.
    virtual std::optional<int> RankOf(RunId id, int rules) = 0;

    // The verification queue. A claim lasts `leaseSeconds`; a run whose
    // lease ran out is claimed again, counted as a failure. `maxAttempts`
    // failures reject a run with its last failure's reason.
    // `rules` is the claiming verifier's rules version.
    virtual std::optional<Claim> ClaimNext(const std::string& owner, double leaseSeconds, int rules) = 0;
    // Keeps a worker's verification, unless its lease was lost meanwhile
    // (one result per run and rules version). A line equal to the run's
    // previous one but for rules= carries that one's date and order over.
    virtual void Finish(const Claim& claim, const std::string& owner, const Verification& verification) = 0;
    virtual void Fail(RunId id, const std::string& owner, const std::string& reason) = 0;
    // The runs claimed now and by whom, so that a supervisor can fail those
    // of workers that are gone.
    virtual std::vector<std::pair<RunId, std::string>> Claims() = 0;
    virtual int QueueLength() = 0;
    // Puts every kept run back in the queue, behind new submissions, to be
    // verified under the workers' rules.
    virtual int QueueAll() = 0;

    // Live runs. Now() is the database's clock (seconds since 1970), shared
    // by every server on one store.
    virtual double Now() = 0;
    virtual void StartLive(const LiveRun& run) = 0;
    virtual std::optional<LiveRun> FindLive(std::string_view liveTokenHash) = 0;
    // Reads the live run, lets `change` alter it and keeps it, in one
    // transaction; `change` returns false to keep nothing. nullopt for an
    // unknown token.
    virtual std::optional<LiveRun> UpdateLive(std::string_view liveTokenHash,
                                              const std::function<bool(LiveRun&)>& change) = 0;
    // An open live run with chunks or its end not yet re-run, held by
    // `owner` for `leaseSeconds` (until UpdateLive changes it).
    virtual std::optional<LiveRun> ClaimLive(const std::string& owner, double leaseSeconds) = 0;

    // Operators.
    virtual bool Remove(RunId id, const std::string& reason) = 0;
    virtual bool Ban(std::string_view nameKey) = 0;
    virtual bool Rename(std::string_view oldKey, const std::string& newName, const std::string& newKey) = 0;
    virtual bool ResetToken(std::string_view nameKey, const std::string& tokenHash) = 0;
    virtual std::vector<Player> Players() = 0;
    virtual std::vector<RunRecord> Runs() = 0;
    // Import keeps ids, dates and token hashes; false when either is there.
    virtual bool ImportPlayer(const Player& player) = 0;
    virtual bool ImportRun(const RunRecord& run, const std::string& recording) = 0;
};

inline constexpr int kMaxAttempts = 2;

}  // namespace hopwick::board
