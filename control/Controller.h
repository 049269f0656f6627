#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/Ghost.h"
#include "session/RecordKeeper.h"
#include "session/RunTimer.h"
#include "session/Session.h"
#include "session/Settings.h"

namespace hopwick {

// A key as the player works it: pressed, an automatic repeat of the press,
// or let go.
enum class KeyPhase : std::uint8_t { Down, Repeat, Up };

// Every item of the menus, in every front end. A front end shows the items
// it has; those that open a front end's own dialog or file picker (Settings,
// Records, Open Replay, Save Replay) are only asked for their state.
enum class MenuItem : std::uint8_t {
    OpenReplay,
    SaveReplay,
    Exit,
    HowToPlay,
    About,
    NewGame,
    Pause,
    Sound,
    Settings,
    Records,
    StopReplay,
};
inline constexpr int kMenuItemCount = 11;

struct ItemState {
    bool enabled = true;
    bool checked = false;  // for the items with a check mark: Pause, Sound
    bool operator==(const ItemState&) const = default;
};

// What is left for the front end to do after an intent: the things that are
// its own (its menus, fullscreen, the window itself).
enum class FrontEndStep : std::uint8_t { None, CloseMenu, LeaveFullScreen, CloseWindow };

enum class NewGameAnswer : std::uint8_t {
    Started,   // a fresh game at level 1-1 is on
    AskFirst,  // a game is under way: the front end asks, then calls AnswerNewGame
    Refused,   // a question is already open
};

// How a replay ends when the player stops it: a replay watched from the
// game goes back to a game; one the program was started to play (--play)
// closes the window.
enum class ReplayEnd : std::uint8_t { BackToGame, CloseWindow };

// A setting the player changed: applied, or refused with the words to show.
struct SettingAnswer {
    bool applied = false;
    std::string words;  // why it was refused; empty when applied
};

// The files a player keeps.
enum class PlayerFile : std::uint8_t { Settings, Records };

// One row of Game > Records.
struct RecordRow {
    std::string name;
    std::string time;
    std::string score;
    std::string end;  // "won" or "lost"
    std::string date;
    std::string splits;
};

// The game's sound as a front end makes it heard: a feature of the session
// that follows the player's mute and volumes.
class PlayerSound {
public:
    virtual ~PlayerSound() = default;
    virtual SessionFeature& feature() = 0;
    virtual void Follow(bool muted, int effectsVolume, int musicVolume) = 0;
};

// What a player does and what a front end draws, the same for every front
// end: it owns the session, the settings, the timer, the records, the ghost
// and the sound, and takes the player's intents (keys, Escape, the menus,
// a new game, a setting, a replay); its answers say what to show. A front
// end turns its events into these calls and draws what they answer; the
// decisions are all made here.
class Controller {
public:
    explicit Controller(Session::WindowTopSource windowTop = {});
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;
    ~Controller();

    Session& session() { return session_; }
    const Session& session() const { return session_; }
    const RunTimer& timer() const { return timer_; }
    RecordKeeper& records() { return keeper_; }
    const RecordKeeper& records() const { return keeper_; }
    Ghost& ghost() { return ghost_; }

    // The sound, from now on following the settings.
    void UseSound(std::unique_ptr<PlayerSound> sound);
    PlayerSound* sound() { return sound_.get(); }

    // Intents.

    // A key by its settings name: its action, if it has one. Returns whether
    // it is one of the player's keys (the front end then keeps it from
    // whatever else would take it).
    bool Key(std::string_view name, KeyPhase phase);
    // Escape, with whether the front end has a menu open and is fullscreen,
    // in the one order: a box the player's game opened closes; else an open
    // menu closes; else a replay ends (a watched one goes back to a game);
    // else a paused game plays on; else fullscreen is left; else the game
    // pauses.
    FrontEndStep Escape(bool menuOpen, bool fullScreen);
    // A menu item chosen (File > Exit, Help, Pause, Sound, Stop Replay; New
    // Game is NewGame). Exit during a replay ends it as Escape does.
    FrontEndStep Choose(MenuItem item);
    // Game > New Game: it always works, asking first while a game is under
    // way; the game is held while the question is open.
    NewGameAnswer NewGame();
    void AnswerNewGame(bool yes);
    bool askingNewGame() const { return askingNewGame_; }
    // A dialog of the front end's own is open (settings, records, a file
    // picker): it holds the game.
    void SetDialogOpen(bool open);

    // A replay chosen by the player (a file, Records > Watch) or by the
    // command line. One that cannot be read leaves the game as it is and
    // says why in a box titled `title`.
    void PlayReplay(sim::Playback playback, double speed, ReplayEnd end);
    bool PlayReplay(std::string_view script, std::string_view title, ReplayEnd end);
    // Races a script's ghost from a fresh game; one that cannot be read says
    // why in a box.
    bool RaceGhost(std::string_view script);

    // Settings. `keep` is told of every change the player makes and says
    // why one cannot be kept, if it cannot: the player hears of it once.
    using KeepSettings = std::function<bool(const Settings&, std::string& error)>;
    void UseSettings(const Settings& settings, KeepSettings keep = {});
    const Settings& settings() const { return settings_; }
    // A change by the player: the whole settings (a dialog), one setting as
    // the settings file names it, a key, or back to the defaults.
    SettingAnswer ChangeSettings(const Settings& settings);
    SettingAnswer ChangeSetting(std::string_view name, std::string_view value);
    SettingAnswer BindKey(Action action, int slot, std::string_view key);
    SettingAnswer ClearSecondKey(Action action);
    SettingAnswer RestoreDefaults();
    // Game > Sound or M: the sound off or on again; the word to show for a
    // moment.
    std::string ToggleSound();

    // `--window-top screen`: the lifts follow the window's place on the
    // screen whatever the setting says.
    void FollowScreenTop() { topFollowsOption_ = true; }
    bool WindowTopFollowsScreen() const { return topFollowsOption_ || settings_.liftsFollowWindow; }

    // Records kept in `store` from now on; what went wrong reading it is a
    // problem of the player's files (FileNote), what goes wrong later is
    // taken by TakeRecordWarnings.
    void KeepRecordsIn(RecordStore& store);
    std::vector<std::string> TakeRecordWarnings() { return keeper_.TakeWarnings(); }

    // A damaged settings or records file. Found at start, before the window
    // shows, it is said in a note that waits beside the menus, never in a
    // box, which would come before the window and push it about.
    void NoteFileProblem(PlayerFile file, std::string problem);

    // Answers: what a front end draws.

    ItemState Item(MenuItem item) const;
    // Over a paused game: how to play on; empty while the game is not paused.
    // `tapToPlay` adds the touch buttons' way.
    std::string PauseHint(bool tapToPlay = false) const;
    std::vector<RecordRow> RecordRows() const;
    // The panel at the end of a game or a replay; empty while neither ended.
    std::string EndSummary() const;
    // The note on the player's damaged files: a line that says which, and
    // each problem in full for a closer look; empty while there is none.
    std::string FileNote() const;
    std::string FileProblems() const;

private:
    FrontEndStep EndReplay();
    SettingAnswer Apply(const Settings& settings, bool keep);

    Session::WindowTopSource windowTop_;
    Session session_;
    Settings settings_;
    KeepSettings keep_;
    bool keepFailed_ = false;  // told once
    bool topFollowsOption_ = false;
    RunTimer timer_;
    RecordKeeper keeper_{session_, timer_};
    Ghost ghost_{session_};
    std::unique_ptr<PlayerSound> sound_;
    ReplayEnd replayEnd_ = ReplayEnd::BackToGame;
    bool askingNewGame_ = false;
    std::vector<std::pair<PlayerFile, std::string>> fileProblems_;
};

}  // namespace hopwick
