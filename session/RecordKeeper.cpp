/*
 * Keeps the best fastest-win and highest-score runs, assisted and not, in a `RecordStore`,
 * trusting an index line only when its run file replays through `sim::Verify` with a fitting
 * result. `Load` reads and proves the index under the store's lock, and rebuilds it from the run
 * files when it is damaged. When a played game ends, `AfterInput` offers its run. `Offer` names a
 * file for each record the run beats and holds the script in `kept_`. It then saves at once, or
 * only shows the records while the front end holds the lock or there is no store. `judged_` caches
 * each index line's verdict by its text so that a line is verified once per `Load`, and `Warn`
 * drops repeated messages.
 */
#include "session/RecordKeeper.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <utility>

#include "script/Verify.h"
#include "session/Playback.h"

namespace hopwick {

namespace {

// For example, a non-assisted win dated 123 taking 4567 ticks is named "fastest-win-123-4567.sim".
// The "-assisted-" infix is what `Rebuilt` reads back.
std::string RunFileName(RecordKind kind, const RunRecord& run) {
    return std::string(kind == RecordKind::FastestWin ? "fastest-win" : "highest-score") +
           (run.assisted ? "-assisted-" : "-") + std::to_string(run.date) + '-' + std::to_string(run.ticks) + ".sim";
}

// The date a run's file name holds, NAME-DATE-TICKS.sim; 0 when it holds none.
std::int64_t DateInName(std::string_view name) {
    // Traced on "highest-score-123-4567.sim": the suffix goes, the text is cut at its last '-' to
    // "highest-score-123", and the date is "123", after the next '-'. With no further '-' the
    // whole remainder is taken, and an empty date gives 0.
    if (!name.ends_with(".sim")) return 0;
    name.remove_suffix(4);
    const std::size_t ticks = name.rfind('-');
    if (ticks == std::string_view::npos) return 0;
    name = name.substr(0, ticks);
    const std::string_view date = name.substr(name.rfind('-') + 1);
    std::int64_t value = 0;
    for (const char c : date) {
        // Stopping above 10^12 keeps the next step near 10^13, far below the 64-bit limit, so
        // longer digit runs give 0 instead of overflowing.
        if (c < '0' || c > '9' || value > 1'000'000'000'000) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A recording that a replay can play.
bool Playable(const std::string& script) {
    // The reader's error is discarded; only whether the script reads matters.
    std::string error;
    return sim::Playback::Read(script, error).has_value();
}

// The record a verified run is, as far as the run proves it.
RunRecord FromRun(RunRecord record, const sim::VerifiedRun& run) {
    // Ticks, score, splits and result are replaced by what the replay produced; file and date stay
    // as claimed.
    record.ticks = run.ticks;
    record.score = run.score;
    record.splits = run.splits;
    record.won = run.outcome == sim::RunOutcome::Won;
    // The assisted flag can only be raised, by the record itself or by either claim in the script.
    record.assisted = record.assisted || run.claims.assisted || run.claims.toolAssisted;
    return record;
}

bool Finished(const sim::VerifiedRun& run) {
    // A run still under way when its script ends is not finished.
    return run.outcome == sim::RunOutcome::Won || run.outcome == sim::RunOutcome::Lost;
}

constexpr RecordKind kKinds[] = {RecordKind::FastestWin, RecordKind::HighestScore};

}  // namespace

RecordKeeper::RecordKeeper(Session& session, RunTimer& timer) : session_(session), timer_(timer) {}

void RecordKeeper::Load(RecordStore& store) {
    // Everything from a previous store is forgotten, including cached verdicts, so that this
    // store's lines are proved afresh.
    store_ = &store;
    records_ = {};
    unreadable_ = false;
    judged_.clear();
    pending_.clear();
    std::string problem;
    // When the front end already holds the lock it is neither taken nor released here.
    const bool lock = !store_->LockedByFrontEnd();
    if (lock && !store_->Lock(problem)) {
        unreadable_ = true;
        // `unreadable_` stops `Offer` from queueing saves for this store.
        Warn("The records cannot be read (" + problem + "); they are left as they are and not kept this time.");
    } else {
        if (std::optional<Records> stored = ReadStored()) records_ = std::move(*stored);
        if (lock) store_->Unlock();
    }
    // The ghost and timer are fed even when nothing could be read, in which case the records are
    // empty.
    FeedGhost();
    ShowRecordSplits();
}

// Under the store's lock. Nothing when the records cannot be had, said.
std::optional<Records> RecordKeeper::ReadStored() {
    std::string problem;
    const std::optional<std::string> index = store_->ReadIndex(problem);
    // A filled `problem` means failure; no index with an empty `problem` means no records yet.
    if (!problem.empty()) {
        unreadable_ = true;
        Warn("The records cannot be read (" + problem + "); they are left as they are and not kept this time.");
        return std::nullopt;
    }
    Records records;
    // With no index file the records start empty and nothing is set aside.
    if (!index) return records;
    // Each parsed line is admitted on its own, so one unprovable line does not cost the others.
    if (const std::optional<std::vector<IndexLine>> lines = ReadIndex(*index)) {
        for (const IndexLine& line : *lines) Admit(records, line);
        return records;
    }
    // Kept as it is, and made again from what the runs prove.
    const std::optional<std::string> aside = store_->SetIndexAside(problem);
    // The damaged index is only replaced once it has been set aside.
    if (!aside) {
        unreadable_ = true;
        Warn("The records' index is damaged and cannot be set aside (" + problem +
             "); it is left as it is and no record is kept this time.");
        return std::nullopt;
    }
    records = Rebuilt();
    // A failed rewrite only warns; the rebuilt records are still used.
    if (!store_->WriteIndex(records.Index(), problem)) {
        Warn("The records' index is damaged and a new one cannot be saved (" + problem + ").");
    }
    Warn("The records' index was damaged: it is kept as " + *aside +
         ", and the records were found again in the runs that verify.");
    return records;
}

// The best record of each kind among the runs there are.
Records RecordKeeper::Rebuilt() {
    Records records;
    // Runs that cannot be read, do not verify or did not finish are skipped without a warning.
    for (const std::string& name : store_->RunNames()) {
        std::string problem;
        const std::optional<std::string> script = store_->ReadRun(name, problem);
        if (!script) continue;
        const sim::Verdict verdict = sim::Verify(*script);
        if (!verdict.run || !Finished(*verdict.run)) continue;
        RunRecord run;
        run.file = name;
        run.date = DateInName(name);
        // Assistance is first taken from the file name; `FromRun` may then raise it from the
        // script's claims.
        run.assisted = name.find("-assisted-") != std::string::npos;
        run = FromRun(std::move(run), *verdict.run);
        for (const RecordKind kind : kKinds) {
            // One run may become the record of both kinds.
            if (records.Beats(kind, run)) records.Set(kind, run);
        }
    }
    // Each kept record's index line is cached as proved, so reading the rewritten index later does
    // not replay those runs again.
    for (const RecordKind kind : kKinds) {
        for (const bool assisted : {false, true}) {
            if (const std::optional<RunRecord>& run = records.Get(kind, assisted)) {
                const std::string line = IndexLineOf(kind, *run);
                judged_[line] = IndexLine{line, kind, *run};
            }
        }
    }
    return records;
}

// One line of the index into `records`, as its run proves it, or set aside.
void RecordKeeper::Admit(Records& records, const IndexLine& line) {
    // A cached entry is reused whether it proved or not, so a duplicate line is judged once.
    auto judged = judged_.find(line.text);
    if (judged == judged_.end()) {
        std::optional<IndexLine> proved;
        // A line without a kind could not be parsed and is set aside without reading any run.
        if (!line.kind) {
            Warn("A line of the records' index is damaged; it is set aside and kept as it is.");
        } else if (std::optional<RunRecord> run = Proved(*line.kind, line.run)) {
            proved = IndexLine{line.text, line.kind, std::move(*run)};
        }
        // Failed verdicts are cached too, as empty entries.
        judged = judged_.emplace(line.text, std::move(proved)).first;
    }
    if (!judged->second) {
        // A set-aside line stays in the records as its text.
        records.SetAside(line.text);
        return;
    }
    const IndexLine& proved = *judged->second;
    // Among lines of one kind only the best is kept.
    if (records.Beats(*proved.kind, proved.run)) records.Set(*proved.kind, proved.run);
}

// The record an index line names, taken from its run: only when the run
// verifies with a result that fits.
std::optional<RunRecord> RecordKeeper::Proved(RecordKind kind, const RunRecord& claimed) {
    std::string problem;
    // `problem` stays empty when the file is simply missing, so the message then has no
    // parentheses.
    const std::optional<std::string> script = store_->ReadRun(claimed.file, problem);
    if (!script) {
        Warn("The record's run " + claimed.file + " is missing or cannot be read" +
             (problem.empty() ? "" : " (" + problem + ")") + "; the record is set aside.");
        return std::nullopt;
    }
    const sim::Verdict verdict = sim::Verify(*script);
    // A fastest win must be won; a highest score may come from a won or a lost game.
    const bool fits = verdict.run && (kind == RecordKind::FastestWin
                                          ? verdict.run->outcome == sim::RunOutcome::Won
                                          : Finished(*verdict.run));
    if (!fits) {
        Warn("The record's run " + claimed.file + " is not a " +
             (kind == RecordKind::FastestWin ? "won" : "finished") + " game that the game can play again (" +
             (verdict.run ? std::string(sim::OutcomeName(verdict.run->outcome)) : verdict.error) +
             "); the record is set aside.");
        return std::nullopt;
    }
    // The result fields come from the replay, while the file and date stay as the line gave them.
    return FromRun(claimed, *verdict.run);
}

void RecordKeeper::FeedGhost(Ghost& ghost) {
    ghost_ = &ghost;
    FeedGhost();
}

void RecordKeeper::FeedGhost() {
    // Only the non-assisted fastest win is raced; `Follow` ignores it when a script was chosen.
    const std::optional<RunRecord>& best = records_.Get(RecordKind::FastestWin, false);
    if (ghost_ == nullptr || !best) return;
    if (const std::optional<std::string> script = Recording(*best)) ghost_->Follow(*script);
}

std::optional<std::string> RecordKeeper::Recording(const RunRecord& run) {
    // Scripts of runs recorded in this program are looked up first, since they may not be on disk.
    if (const auto kept = kept_.find(run.file); kept != kept_.end()) return kept->second;
    if (store_ == nullptr) return std::nullopt;
    std::string problem;
    std::optional<std::string> script = store_->ReadRun(run.file, problem);
    // A script that reads but will not play is reported like an unreadable one, with `problem`
    // empty.
    if (!script || !Playable(*script)) {
        Warn("The record's run " + run.file + " cannot be read" + (problem.empty() ? "" : " (" + problem + ")") + '.');
        return std::nullopt;
    }
    return script;
}

std::vector<std::string> RecordKeeper::TakeWarnings() { return std::exchange(warnings_, {}); }

void RecordKeeper::Warn(std::string warning) {
    // `said_` keeps every warning ever given, so a repeat is dropped even after `TakeWarnings` has
    // emptied `warnings_`.
    if (std::find(said_.begin(), said_.end(), warning) != said_.end()) return;
    said_.push_back(warning);
    warnings_.push_back(std::move(warning));
}

void RecordKeeper::GameStarted(const Game& /*game*/) {
    // Each new game may offer its run once and starts with no announcement.
    counted_ = false;
    setFastestWin_ = setHighestScore_ = false;
    ShowRecordSplits();
}

void RecordKeeper::ShowRecordSplits() {
    const std::optional<RunRecord>& best = records_.Get(RecordKind::FastestWin, false);
    // Without a record the timer gets no splits to compare against.
    timer_.SetRecordSplits(best ? best->splits : std::vector<std::uint64_t>{});
}

void RecordKeeper::AfterInput(const sim::Input& /*input*/, const Game& game) {
    const sim::RunClock& clock = timer_.clock();
    // `counted_` limits each game to one offer, and watched replays never offer.
    if (counted_ || session_.Replaying()) return;
    // Only a won or lost game is offered.
    if (clock.outcome() != sim::RunOutcome::Won && clock.outcome() != sim::RunOutcome::Lost) return;
    counted_ = true;
    RunRecord run;
    run.ticks = clock.ticks();
    run.score = game.scene.scoreLabel.Caption;
    // The date is in `time_t` seconds and becomes part of the file name.
    run.date = static_cast<std::int64_t>(std::time(nullptr));
    run.splits = clock.splits();
    run.won = clock.outcome() == sim::RunOutcome::Won;
    run.assisted = session_.Assisted();
    Offer(run, session_.Recording());
}

void RecordKeeper::Offer(const RunRecord& run, const std::string& script) {
    std::vector<Pending> fresh;
    for (const RecordKind kind : kKinds) {
        // The run is offered separately for each kind it beats, under that kind's file name, and
        // `kept_` maps every such name to the same script.
        if (!records_.Beats(kind, run)) continue;
        RunRecord record = run;
        record.file = RunFileName(kind, run);
        kept_[record.file] = script;
        fresh.push_back({kind, std::move(record)});
    }
    if (fresh.empty()) return;
    // With no store or with records that could not be read, nothing is queued and the records are
    // only shown.
    const bool writable = store_ != nullptr && !unreadable_;
    if (writable) pending_.insert(pending_.end(), fresh.begin(), fresh.end());
    // When the front end holds the lock, the queued records wait in `pending_` for a later `Save`.
    if (writable && !store_->LockedByFrontEnd()) {
        Save();
        return;
    }
    // Shown at once; written when the front end has locked the store, or
    // kept while the program runs when there is nowhere to write.
    for (const Pending& record : fresh) records_.Set(record.kind, record.run);
    // `fresh` is not empty here; the ghost is fed when the first new record is now the
    // non-assisted fastest win.
    if (records_.Get(RecordKind::FastestWin, false) == fresh.front().run) FeedGhost();
    // Without a store the program's memory is where records are kept; a
    // store that cannot be read keeps nothing, and so announces nothing.
    if (store_ == nullptr) Announce(fresh);
}

void RecordKeeper::Announce(const std::vector<Pending>& records) {
    // The per-kind flags tell `SaveFailed` whether there is an announcement to take back.
    for (const Pending& record : records) {
        (record.kind == RecordKind::FastestWin ? setFastestWin_ : setHighestScore_) = true;
    }
    // The timer shows a new record whichever kinds were set.
    timer_.SetNewRecord(true);
}

void RecordKeeper::Save() {
    // An empty queue or no store leaves nothing to do.
    if (pending_.empty() || store_ == nullptr) return;
    const bool lock = !store_->LockedByFrontEnd();
    std::string problem;
    if (lock && !store_->Lock(problem)) {
        // Pending records are dropped, so a later `Save` does not try them again.
        pending_.clear();
        Warn("The new record cannot be saved (" + problem + "); it is kept until the program ends.");
        return;
    }
    SaveLocked();
    if (lock) store_->Unlock();
}

void RecordKeeper::SaveFailed(const std::string& problem) {
    // Only an announced record is taken back; otherwise no warning is given.
    if (!setFastestWin_ && !setHighestScore_) return;
    setFastestWin_ = setHighestScore_ = false;
    timer_.SetNewRecord(false);
    Warn("The new record cannot be saved (" + problem + "); it is kept until the program ends.");
}

// Merges the waiting records into the index as the store has it now, so
// that another game's records written meanwhile stay.
void RecordKeeper::SaveLocked() {
    // Taken out first, so the queue is empty whichever way this returns.
    const std::vector<Pending> pending = std::exchange(pending_, {});
    // Re-read under the lock; if the store cannot be read now, the pending records are dropped
    // with `ReadStored`'s warning.
    std::optional<Records> stored = ReadStored();
    if (!stored) return;
    Records merged = *stored;
    std::vector<Pending> fresh;
    for (const Pending& record : pending) {
        // Checked again against the stored records, which another game may have bettered
        // meanwhile.
        if (!merged.Beats(record.kind, record.run)) continue;
        merged.Set(record.kind, record.run);
        fresh.push_back(record);
    }
    // Shown from now on: the store's records merged with this game's, also
    // when they cannot be written (kept until the program ends).
    const auto keepShown = [&] {
        // The comparison is made before `records_` is replaced, so the ghost is fed only when the
        // best changed.
        const bool newBest = records_.Get(RecordKind::FastestWin, false) != merged.Get(RecordKind::FastestWin, false);
        records_ = merged;
        if (newBest) FeedGhost();
    };
    if (fresh.empty()) {
        keepShown();
        return;
    }
    // The new files first, then the index that names them, then the old
    // files no record names any more.
    std::string problem;
    std::set<std::string> written;
    for (const Pending& record : fresh) {
        // A file already written during this save is not written again.
        if (written.contains(record.run.file)) continue;
        if (!store_->WriteRun(record.run.file, kept_[record.run.file], problem)) {
            Warn("The new record cannot be saved (" + problem + "); it is kept until the program ends.");
            keepShown();
            return;
        }
        written.insert(record.run.file);
    }
    // The index is written only after every run file it names exists.
    if (!store_->WriteIndex(merged.Index(), problem)) {
        Warn("The new record cannot be saved (" + problem + "); it is kept until the program ends.");
        keepShown();
        return;
    }
    for (const Pending& record : fresh) {
        // The new lines are cached as proved, so a later read of this index does not replay them.
        const std::string line = IndexLineOf(record.kind, record.run);
        judged_[line] = IndexLine{line, record.kind, record.run};
    }
    for (const RecordKind kind : kKinds) {
        for (const bool assisted : {false, true}) {
            // Old files are removed only after the new index is written, and only when no merged
            // record still uses them.
            const std::optional<RunRecord>& old = stored->Get(kind, assisted);
            if (old && !merged.Uses(old->file)) store_->RemoveRun(old->file);
        }
    }
    // The shown records take the merged ones before the announcement that follows.
    keepShown();
    // Announced only now that it is kept.
    Announce(fresh);
}

}  // namespace hopwick
