#include "session/RecordKeeper.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "session/Playback.h"

namespace hopwick {

namespace {

std::string RunFileName(RecordKind kind, const RunRecord& run) {
    return std::string(kind == RecordKind::FastestWin ? "fastest-win" : "highest-score") +
           (run.assisted ? "-assisted-" : "-") + std::to_string(run.date) + '-' + std::to_string(run.ticks) + ".sim";
}

// A recording that a replay can play.
bool Playable(const std::string& script) {
    std::string error;
    return sim::Playback::Read(script, error).has_value();
}

constexpr RecordKind kKinds[] = {RecordKind::FastestWin, RecordKind::HighestScore};

}  // namespace

RecordKeeper::RecordKeeper(Session& session, RunTimer& timer) : session_(session), timer_(timer) {}

void RecordKeeper::Load(RecordStore& store) {
    store_ = &store;
    records_ = {};
    indexDamaged_ = false;
    std::string problem;
    const std::optional<std::string> index = store_->ReadIndex(problem);
    if (!problem.empty()) {
        indexDamaged_ = true;
        Warn("The records cannot be read (" + problem + "); they are left as they are and not kept this time.");
        return;
    }
    if (!index) return;
    std::optional<Records> read = Records::ReadIndex(*index);
    if (!read) {
        indexDamaged_ = true;
        Warn("The records' index is damaged; it is left as it is and no record is kept this time.");
        return;
    }
    records_ = std::move(*read);
    for (const RecordKind kind : kKinds) {
        for (const bool assisted : {false, true}) {
            const std::optional<RunRecord>& run = records_.Get(kind, assisted);
            if (!run) continue;
            std::string runProblem;
            const std::optional<std::string> script = store_->ReadRun(run->file, runProblem);
            if (!script || !Playable(*script)) {
                Warn("The record's run " + run->file + " is missing or damaged; it is left as it is and skipped.");
                records_.Clear(kind, assisted);
            }
        }
    }
    FeedGhost();
    GameStarted(session_.game());
}

void RecordKeeper::FeedGhost(Ghost& ghost) {
    ghost_ = &ghost;
    FeedGhost();
}

void RecordKeeper::FeedGhost() {
    const std::optional<RunRecord>& best = records_.Get(RecordKind::FastestWin, false);
    if (ghost_ == nullptr || !best) return;
    if (const std::optional<std::string> script = Recording(*best)) ghost_->Follow(*script);
}

std::optional<std::string> RecordKeeper::Recording(const RunRecord& run) {
    if (const auto kept = kept_.find(run.file); kept != kept_.end()) return kept->second;
    if (store_ == nullptr) return std::nullopt;
    std::string problem;
    std::optional<std::string> script = store_->ReadRun(run.file, problem);
    if (!script || !Playable(*script)) {
        Warn("The record's run " + run.file + " cannot be read" + (problem.empty() ? "" : " (" + problem + ")") + '.');
        return std::nullopt;
    }
    return script;
}

std::vector<std::string> RecordKeeper::TakeWarnings() { return std::exchange(warnings_, {}); }

void RecordKeeper::Warn(std::string warning) {
    if (std::find(said_.begin(), said_.end(), warning) != said_.end()) return;
    said_.push_back(warning);
    warnings_.push_back(std::move(warning));
}

void RecordKeeper::GameStarted(const Game& /*game*/) {
    counted_ = false;
    setFastestWin_ = setHighestScore_ = false;
    const std::optional<RunRecord>& best = records_.Get(RecordKind::FastestWin, false);
    timer_.SetRecordSplits(best ? best->splits : std::vector<std::uint64_t>{});
}

void RecordKeeper::AfterInput(const sim::Input& /*input*/, const Game& game) {
    const sim::RunClock& clock = timer_.clock();
    if (counted_ || session_.Replaying()) return;
    if (clock.outcome() != sim::RunOutcome::Won && clock.outcome() != sim::RunOutcome::Lost) return;
    counted_ = true;
    RunRecord run;
    run.ticks = clock.ticks();
    run.score = game.scene.scoreLabel.Caption;
    run.date = static_cast<std::int64_t>(std::time(nullptr));
    run.splits = clock.splits();
    run.won = clock.outcome() == sim::RunOutcome::Won;
    run.assisted = session_.Assisted();
    Offer(run, session_.Recording());
}

void RecordKeeper::Offer(const RunRecord& run, const std::string& script) {
    std::vector<std::string> fresh;
    std::vector<std::string> replaced;
    for (const RecordKind kind : kKinds) {
        if (!records_.Beats(kind, run)) continue;
        RunRecord record = run;
        record.file = RunFileName(kind, run);
        if (const std::optional<RunRecord>& old = records_.Get(kind, run.assisted)) replaced.push_back(old->file);
        (kind == RecordKind::FastestWin ? setFastestWin_ : setHighestScore_) = true;
        kept_[record.file] = script;
        fresh.push_back(record.file);
        records_.Set(kind, std::move(record));
    }
    if (fresh.empty()) return;
    timer_.SetNewRecord(true);
    if (setFastestWin_ && !run.assisted) FeedGhost();
    if (store_ == nullptr || indexDamaged_) return;
    // The new files first, then the index that names them, then the old
    // files no record names any more.
    std::string problem;
    for (const std::string& file : fresh) {
        if (!store_->WriteRun(file, script, problem)) {
            Warn("The new record cannot be saved (" + problem + "); it is kept until the program ends.");
            return;
        }
    }
    if (!store_->WriteIndex(records_.Index(), problem)) {
        Warn("The new record cannot be saved (" + problem + "); it is kept until the program ends.");
        return;
    }
    for (const std::string& file : replaced) {
        if (!records_.Uses(file)) store_->RemoveRun(file);
    }
}

}  // namespace hopwick
