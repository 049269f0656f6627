/*
 * Turns a front end's keys, Escape, menu choices, replay requests and settings changes into calls
 * on the owned session, and answers with what the front end should do or draw. The constructor
 * adds the timer, record keeper and ghost to the session as features. A sound joins later through
 * UseSound, and only once. Every settings change ends in Apply, which stores the settings, passes
 * them to the session and the sound, and asks the keep callback, with a failure told to the player
 * only once. File problems noted at start are gathered here and summed up for the menus.
 */
#include "control/Controller.h"

#include <algorithm>
#include <utility>

#include "script/Run.h"
#include "session/Records.h"

namespace hopwick {

// The window-top source reads through `this` at each call, so it follows the current option and
// setting; it gives 0 when neither asks to follow the screen or no source was given.
Controller::Controller(Session::WindowTopSource windowTop)
    : windowTop_(std::move(windowTop)),
      session_([this] { return WindowTopFollowsScreen() && windowTop_ ? windowTop_() : 0.0F; }) {
    session_.AddFeature(timer_);
    session_.AddFeature(keeper_);
    session_.AddFeature(ghost_);
    keeper_.FeedGhost(ghost_);
    ApplySettings(settings_, session_);
}

Controller::~Controller() = default;

// A null sound, or a second one once a sound is in place, is ignored. Follow runs at once so the
// sound starts with the current mute and volumes instead of waiting for a settings change.
void Controller::UseSound(std::unique_ptr<PlayerSound> sound) {
    if (sound_ || !sound) return;
    sound_ = std::move(sound);
    session_.AddFeature(sound_->feature());
    sound_->Follow(settings_.muted, settings_.effectsVolume, settings_.musicVolume);
}

// A name with no action returns false, so the front end can hand that key on. Pause toggles only
// on Down, so held-key repeats do not flip it back and forth. Other actions treat Repeat like Down
// and send KeyDown again.
bool Controller::Key(std::string_view name, KeyPhase phase) {
    const std::optional<Action> action = settings_.ActionFor(name);
    if (!action) return false;
    if (*action == Action::Pause) {
        if (phase == KeyPhase::Down) session_.TogglePause();
    } else if (phase == KeyPhase::Up) {
        session_.KeyUp(ActionCode(*action));
    } else {
        session_.KeyDown(ActionCode(*action));
    }
    return true;
}

FrontEndStep Controller::Escape(bool menuOpen, bool fullScreen) {
    // A box the replay opened (byReplay) is not closed here, so Escape over it falls through to
    // closing a menu or ending the replay.
    if (const Session::Message* box = session_.Box(); box != nullptr && !box->byReplay) {
        session_.CloseBox();
        return FrontEndStep::None;
    }
    if (menuOpen) return FrontEndStep::CloseMenu;
    if (session_.Replaying()) return EndReplay();
    if (session_.Paused()) {
        session_.SetPaused(false);
        return FrontEndStep::None;
    }
    if (fullScreen) return FrontEndStep::LeaveFullScreen;
    session_.SetPaused(true);
    return FrontEndStep::None;
}

// Stopping a replay, with the boxes it opened: a watched one goes back to a
// game, one the program was started for closes it.
FrontEndStep Controller::EndReplay() {
    // Closing the window first ends the replay in the session. The way back to the game goes
    // straight to NewGame without calling EndReplay.
    if (replayEnd_ == ReplayEnd::CloseWindow) {
        session_.EndReplay();
        return FrontEndStep::CloseWindow;
    }
    session_.NewGame();
    return FrontEndStep::None;
}

FrontEndStep Controller::Choose(MenuItem item) {
    switch (item) {
    case MenuItem::Exit:
        // Leaving a replay is not the game's exit, and works over its boxes.
        if (session_.Replaying()) return EndReplay();
        session_.Command(MenuCommand::Exit);
        break;
    case MenuItem::HowToPlay: session_.Command(MenuCommand::HowToPlay); break;
    case MenuItem::About: session_.Command(MenuCommand::About); break;
    case MenuItem::Pause: session_.TogglePause(); break;
    case MenuItem::Sound: ToggleSound(); break;
    case MenuItem::StopReplay:
        // Checked against Item, so with no replay running, or one already over, the choice does
        // nothing.
        if (Item(MenuItem::StopReplay).enabled) return EndReplay();
        break;
    case MenuItem::NewGame: NewGame(); break;
    // These open the front end's own dialogs or pickers, so nothing is done here and None is
    // returned.
    case MenuItem::OpenReplay:
    case MenuItem::SaveReplay:
    case MenuItem::Settings:
    case MenuItem::Records: break;
    }
    return FrontEndStep::None;
}

NewGameAnswer Controller::NewGame() {
    // A second request while the question is open is refused; Item also shows New Game disabled
    // then. The Dialog hold set below stays until AnswerNewGame clears it.
    if (askingNewGame_) return NewGameAnswer::Refused;
    if (session_.UnderWay()) {
        askingNewGame_ = true;
        session_.SetHeld(Hold::Dialog, true);
        return NewGameAnswer::AskFirst;
    }
    session_.NewGame();
    return NewGameAnswer::Started;
}

void Controller::AnswerNewGame(bool yes) {
    // Ignored when no question is open. The hold is cleared whatever the answer, and "no" leaves
    // the current game as it was.
    if (!askingNewGame_) return;
    askingNewGame_ = false;
    session_.SetHeld(Hold::Dialog, false);
    if (yes) session_.NewGame();
}

// The open question keeps the hold, so closing a front-end dialog while it is asked does not
// release the game.
void Controller::SetDialogOpen(bool open) { session_.SetHeld(Hold::Dialog, open || askingNewGame_); }

void Controller::PlayReplay(sim::Playback playback, double speed, ReplayEnd end) {
    replayEnd_ = end;
    session_.PlayReplay(std::move(playback), speed);
}

// On a read error the session only gets a notice titled `title`, and the game is left running; a
// readable script plays at speed 1.
bool Controller::PlayReplay(std::string_view script, std::string_view title, ReplayEnd end) {
    std::string error;
    std::optional<sim::Playback> playback = sim::Playback::Read(script, error);
    if (!playback) {
        session_.Notice(title, error);
        return false;
    }
    PlayReplay(std::move(*playback), 1, end);
    return true;
}

bool Controller::RaceGhost(std::string_view script) {
    std::string error;
    if (!ghost_.Race(std::string(script), error)) {
        session_.Notice("Ghost", error);
        return false;
    }
    // The ghost starts with a game: one already played gives way to a fresh one.
    if (session_.tickCount() > 0 && !session_.Replaying()) session_.NewGame();
    return true;
}

// Apply runs with keep false, so the keep callback is not called for the settings being put in
// place.
void Controller::UseSettings(const Settings& settings, KeepSettings keep) {
    keep_ = std::move(keep);
    Apply(settings, false);
}

// Every change is applied and reported as applied, even when keeping it fails. The callback is
// asked on every kept change, but only its first failure opens a notice, because keepFailed_ is
// never reset.
SettingAnswer Controller::Apply(const Settings& settings, bool keep) {
    settings_ = settings;
    ApplySettings(settings_, session_);
    if (sound_) sound_->Follow(settings_.muted, settings_.effectsVolume, settings_.musicVolume);
    std::string error;
    if (keep && keep_ && !keep_(settings_, error) && !keepFailed_) {
        keepFailed_ = true;
        session_.Notice("Settings", "Your settings apply to this game, but they cannot be kept:\r\n" + error);
    }
    return {true, {}};
}

SettingAnswer Controller::ChangeSettings(const Settings& settings) { return Apply(settings, true); }

// The change is made on a copy, so a refused name or value leaves settings_ untouched and returns
// the refusal words.
SettingAnswer Controller::ChangeSetting(std::string_view name, std::string_view value) {
    Settings changed = settings_;
    std::string refusal;
    if (!hopwick::ChangeSetting(changed, name, value, refusal)) return {false, refusal};
    return Apply(changed, true);
}

SettingAnswer Controller::BindKey(Action action, int slot, std::string_view key) {
    Settings changed = settings_;
    std::string refusal;
    if (!changed.BindKey(action, slot, key, refusal)) return {false, refusal};
    return Apply(changed, true);
}

// Clearing a second key cannot be refused, so it goes straight to Apply.
SettingAnswer Controller::ClearSecondKey(Action action) {
    Settings changed = settings_;
    changed.ClearSecondKey(action);
    return Apply(changed, true);
}

SettingAnswer Controller::RestoreDefaults() { return Apply(Settings{}, true); }

// The word comes from the copy, which Apply has just made the current settings.
std::string Controller::ToggleSound() {
    Settings changed = settings_;
    changed.muted = !changed.muted;
    Apply(changed, true);
    return changed.muted ? "Sound off" : "Sound on";
}

void Controller::KeepRecordsIn(RecordStore& store) {
    // Warnings from loading are noted as records-file problems for FileNote. Later warnings wait
    // for TakeRecordWarnings.
    keeper_.Load(store);
    for (std::string& warning : keeper_.TakeWarnings()) NoteFileProblem(PlayerFile::Records, std::move(warning));
}

void Controller::NoteFileProblem(PlayerFile file, std::string problem) {
    fileProblems_.emplace_back(file, std::move(problem));
}

// For example, a settings problem together with any records problem gives the combined line.
// Records problems alone give only the records line.
std::string Controller::FileNote() const {
    const auto has = [this](PlayerFile file) {
        return std::any_of(fileProblems_.begin(), fileProblems_.end(), [file](const auto& p) { return p.first == file; });
    };
    const bool settings = has(PlayerFile::Settings);
    const bool records = has(PlayerFile::Records);
    if (settings && records) return "Your settings and records files have faults";
    if (settings) return "Your settings file has faults: the defaults stand in";
    if (records) return "Some of your records cannot be read";
    return {};
}

std::string Controller::FileProblems() const {
    std::string text;
    // Problems from both files are joined with newlines in the order they were noted; which file
    // each came from is not shown.
    for (const auto& [file, problem] : fileProblems_) text += (text.empty() ? "" : "\n") + problem;
    return text;
}

ItemState Controller::Item(MenuItem item) const {
    switch (item) {
    case MenuItem::HowToPlay: return {session_.Available(MenuCommand::HowToPlay), false};
    case MenuItem::About: return {session_.Available(MenuCommand::About), false};
    case MenuItem::NewGame: return {!askingNewGame_, false};
    case MenuItem::Pause: return {true, session_.Paused()};
    case MenuItem::Sound: return {true, !settings_.muted};
    case MenuItem::StopReplay: return {session_.Replaying() && !session_.ReplayOver(), false};
    // Items the front end handles itself, and Exit, get the default state: enabled and unchecked.
    case MenuItem::OpenReplay:
    case MenuItem::SaveReplay:
    case MenuItem::Exit:
    case MenuItem::Settings:
    case MenuItem::Records: break;
    }
    return {};
}

std::string Controller::PauseHint(bool tapToPlay) const {
    if (!session_.Paused()) return {};
    // The first key bound to Pause is the one named in the hint.
    const std::string& key = settings_.keys[static_cast<std::size_t>(Action::Pause)].front();
    return "Press " + key + " or Escape to play on" + (tapToPlay ? ", or tap Play" : "");
}

std::vector<RecordRow> Controller::RecordRows() const {
    std::vector<RecordRow> rows;
    // One row per listed record: ticks become a game time, and the end becomes "won" or "lost".
    for (const auto& [name, run] : Listed(keeper_.records())) {
        rows.push_back({name, sim::GameTime(run.ticks), run.score, run.won ? "won" : "lost", RecordDate(run.date),
                        SplitsText(run)});
    }
    return rows;
}

std::string Controller::EndSummary() const {
    // An open box hides the summary. A replay that reached the game's end gets a plain line. The
    // player's own game shows time and score, each marked when the keeper reports a new record.
    if (session_.Box() != nullptr) return {};
    if (session_.ReplayOver()) return "The replay is over";
    if (!session_.Ended()) return {};
    if (session_.Replaying()) return "The game has ended";
    const auto record = [](bool isRecord) { return isRecord ? " (a new record)" : ""; };
    return "The game has ended. Time " + timer_.View().time + record(keeper_.setFastestWin()) + ", score " +
           session_.game().scene.scoreLabel.Caption + record(keeper_.setHighestScore());
}

}  // namespace hopwick
