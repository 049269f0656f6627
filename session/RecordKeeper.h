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
    // Replaces the index whole or not at all.
    virtual bool WriteIndex(const std::string& text, std::string& problem) = 0;
    virtual std::optional<std::string> ReadRun(const std::string& name, std::string& problem) = 0;
    // Writes a new run's recording whole or not at all.
    virtual bool WriteRun(const std::string& name, const std::string& script, std::string& problem) = 0;
    virtual void RemoveRun(const std::string& name) = 0;
};

// Keeps the personal records: every game that ends (a replay never counts)
// is compared with them at once, in the tick it ends, and what it beats is
// written to the store: the run's file first, then the index, and only then
// is the file it replaced removed. A damaged index or run file is left as
// it is and skipped, said once.
class RecordKeeper final : public SessionFeature {
public:
    // `timer` is the session's, added to it before this one. Until a store
    // is loaded, records are kept while the program runs.
    RecordKeeper(Session& session, RunTimer& timer);

    // The fastest win's run is given to `ghost` to race.
    void FeedGhost(Ghost& ghost);
    // Keeps the records in `store` from now on, starting with those it has;
    // whatever is damaged is skipped with a warning.
    void Load(RecordStore& store);
    const Records& records() const { return records_; }
    // The recording a record keeps; nothing, with a warning, when it cannot
    // be had.
    std::optional<std::string> Recording(const RunRecord& run);
    // What went wrong since the last call, each thing once.
    std::vector<std::string> TakeWarnings();

    // The last game that ended set these.
    bool setFastestWin() const { return setFastestWin_; }
    bool setHighestScore() const { return setHighestScore_; }

    // A finished game's run and recording, as the end of a game offers it:
    // what it beats is kept.
    void Offer(const RunRecord& run, const std::string& script);

    void GameStarted(const Game& game) override;
    void AfterInput(const sim::Input& input, const Game& game) override;

private:
    void Warn(std::string warning);
    void FeedGhost();

    Session& session_;
    RunTimer& timer_;
    RecordStore* store_ = nullptr;
    Ghost* ghost_ = nullptr;
    Records records_;
    bool indexDamaged_ = false;  // then nothing is written over it
    std::map<std::string, std::string> kept_;  // recordings of this session's records
    std::vector<std::string> warnings_;
    std::vector<std::string> said_;
    bool counted_ = false;  // this game's end was looked at
    bool setFastestWin_ = false;
    bool setHighestScore_ = false;
};

}  // namespace hopwick
