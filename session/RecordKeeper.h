#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session/Ghost.h"
#include "session/Records.h"
#include "session/RunTimer.h"
#include "session/Session.h"

namespace hopwick {

// Where records are kept: files on the desktop, the browser's storage in
// the page. Each call says what went wrong in `problem` when it fails.
class RecordStore {
public:
    virtual ~RecordStore() = default;
    // The index's text; nothing, with no problem, when there is none yet.
    virtual std::optional<std::string> ReadIndex(std::string& problem) = 0;
    // Replaces the index whole or not at all, keeping the one it replaces
    // as a backup.
    virtual bool WriteIndex(const std::string& text, std::string& problem) = 0;
    // A run's recording; one larger than a run can be (sim::kLargestRunBytes)
    // is refused unread.
    virtual std::optional<std::string> ReadRun(const std::string& name, std::string& problem) = 0;
    // Writes a new run's recording whole or not at all.
    virtual bool WriteRun(const std::string& name, const std::string& script, std::string& problem) = 0;
    virtual void RemoveRun(const std::string& name) = 0;
    // Moves an index that cannot be used out of the way, kept under a name
    // of its own; returns that name, or nothing with a problem.
    virtual std::optional<std::string> SetIndexAside(std::string& problem) = 0;
    // The names of the runs' recordings there are.
    virtual std::vector<std::string> RunNames() = 0;
    // Keeps other games from changing the store until Unlock: a change reads
    // the index again under the lock and merges. False with a problem when
    // the store cannot be locked.
    virtual bool Lock(std::string& problem) = 0;
    virtual void Unlock() = 0;
    // Whether the front end locks the store itself and then calls
    // RecordKeeper::Save (the page, whose locks wait asynchronously).
    virtual bool LockedByFrontEnd() const { return false; }
};

// Keeps the personal records: every game that ends (a replay never counts)
// is compared with them at once, in the tick it ends, and what it beats is
// written to the store under its lock: the run's file first, then the
// index, read again and merged with what other games wrote meanwhile, and
// only then is the file it replaced removed. A record counts only when its
// run verifies with the result the index gives it; ticks, score and splits
// are the run's. What is damaged is set aside alone, left as it is and said
// once; an index that cannot be used is kept aside and made again from the
// runs that verify.
class RecordKeeper final : public SessionFeature {
public:
    // `timer` is the session's, added to it before this one. Until a store
    // is loaded, records are kept while the program runs.
    RecordKeeper(Session& session, RunTimer& timer);

    // The fastest win's run is given to `ghost` to race.
    void FeedGhost(Ghost& ghost);
    // Keeps the records in `store` from now on, starting with those it has
    // whose runs verify; whatever is damaged is set aside with a warning.
    // Runs every record's game, so a front end calls it once its window
    // shows.
    void Load(RecordStore& store);
    const Records& records() const { return records_; }
    // The recording a record keeps; nothing, with a warning, when it cannot
    // be had.
    std::optional<std::string> Recording(const RunRecord& run);
    // What went wrong since the last call, each thing once.
    std::vector<std::string> TakeWarnings();

    // The last game that ended set these, and they were written.
    bool setFastestWin() const { return setFastestWin_; }
    bool setHighestScore() const { return setHighestScore_; }

    // A finished game's run and recording, as the end of a game offers it:
    // what it beats is kept, and saved at once unless the front end locks
    // the store itself.
    void Offer(const RunRecord& run, const std::string& script);
    // Whether records wait to be saved (by Save, under the front end's lock).
    bool SavePending() const { return !pending_.empty(); }
    // Saves the records waiting, the store locked.
    void Save();
    // The front end could not make the store's changes after all: what was
    // announced is not kept.
    void SaveFailed(const std::string& problem);

    void GameStarted(const Game& game) override;
    void AfterInput(const sim::Input& input, const Game& game) override;

private:
    struct Pending {
        RecordKind kind;
        RunRecord run;
    };
    // The index as the store has it now, its records verified.
    std::optional<Records> ReadStored();
    Records Rebuilt();
    void Admit(Records& records, const IndexLine& line);
    std::optional<RunRecord> Proved(RecordKind kind, const RunRecord& claimed);
    void SaveLocked();
    void Announce(const std::vector<Pending>& records);
    void Warn(std::string warning);
    void FeedGhost();
    void ShowRecordSplits();

    Session& session_;
    RunTimer& timer_;
    RecordStore* store_ = nullptr;
    Ghost* ghost_ = nullptr;
    Records records_;
    bool unreadable_ = false;  // then nothing is written over it
    std::map<std::string, std::optional<IndexLine>> judged_;  // index lines already verified, as they proved
    std::map<std::string, std::string> kept_;  // recordings of this session's records
    std::vector<Pending> pending_;
    std::vector<std::string> warnings_;
    std::vector<std::string> said_;
    bool counted_ = false;  // this game's end was looked at
    bool setFastestWin_ = false;
    bool setHighestScore_ = false;
};

}  // namespace hopwick
