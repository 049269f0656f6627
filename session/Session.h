#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Frame.h"
#include "frame/Motion.h"
#include "game/Game.h"
#include "input/InputMerger.h"
#include "script/Script.h"
#include "session/Playback.h"
#include "session/Recorder.h"
#include "session/TickSchedule.h"

namespace hopwick {

// What a front end's menus ask of the game.
enum class MenuCommand : std::uint8_t { Exit, HowToPlay, About };

// What holds the game besides its own boxes and its end: while any is set,
// no tick runs and the game takes no input.
enum class Hold : std::uint8_t {
    Menu = 1,    // a menu of the menu bar is open
    Dialog = 2,  // a dialog of the front end's own (a file picker, ...)
    Pause = 4,
    Hidden = 8,  // a minimised window, a hidden page
};

// The speeds the player may choose, in percent of 64 ticks a second.
inline constexpr int kFullSpeed = 100;
bool IsGameSpeed(int percent);

// Something that follows the game as it is played (sound, a timer, a
// ghost): the session calls it around every input the game receives, a tick
// being one input, and when a game starts or the game is held or let go.
// It only looks: the game's state belongs to the rules.
class SessionFeature {
public:
    virtual ~SessionFeature() = default;
    virtual void GameStarted(const Game& /*game*/) {}
    virtual void BeforeInput(const sim::Input& /*input*/, const Game& /*game*/) {}
    virtual void AfterInput(const sim::Input& /*input*/, const Game& /*game*/) {}
    virtual void HeldChanged(bool /*held*/) {}
    // A frame of the game was composed; a feature may draw into it.
    virtual void Composed(const Game& /*game*/, Frame& /*frame*/) {}
};

// One game as a player plays it, the same for every front end: the tick
// schedule, keys and pads merged for the game and who has them, the game's
// boxes as a queue, what holds the game, recording and replaying, and the
// frame for any moment. A front end turns its events into these calls, shows
// the box at the front of the queue and says when it was closed, and draws
// the frame. Times are nanoseconds on any clock that only goes forward.
class Session final : private Platform {
public:
    // Where the window stands on the screen, in twips, as the game reads it;
    // 0 when not given.
    using WindowTopSource = std::function<float()>;

    explicit Session(WindowTopSource windowTop = {});
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() override;

    // A fresh game, as the program starts: level 1-1, three lives, recorded
    // in memory from here on. A file recording of the last game is finished
    // as an exit would, with its dump, and takes nothing more.
    void NewGame();
    // Ticks have run in a game that has not ended: a new game would end it.
    bool UnderWay() const;
    const Game& game() const { return *game_; }
    // Tests set a state up through it.
    Game& game() { return *game_; }
    // Ticks run in this session, over all its games.
    std::uint64_t tickCount() const { return tickCount_; }
    // The window top the game reads, in twips: a replay's own, else the
    // front end's.
    float WindowTop() const override;

    // Runs what is due at `nowNs`: the ticks of the schedule and, in a
    // replay, the script's inputs between them, and closes a replay's box
    // once it has been shown long enough. Returns how many inputs the game
    // received.
    int Advance(std::int64_t nowNs);
    // Ticks run: the game plays, nothing holds it, no box is open and no
    // replay is over.
    bool Ticking() const;
    // When Advance next has something to do, if anything is waiting.
    std::optional<std::int64_t> NextWakeNs() const;
    // The frame for the moment `nowNs`, kept until the next call: while the
    // game ticks, moving objects are drawn between their places before and
    // after the last tick by how far that moment is past it.
    const Frame& Compose(std::int64_t nowNs);
    const Frame& frame() const { return frame_; }

    void SetHeld(Hold hold, bool held);
    bool IsHeld(Hold hold) const { return (holds_ & static_cast<unsigned>(hold)) != 0; }

    // The player's pause: a hold that only the player lets go, never the
    // session. Not an input: recordings do not know of it. A game that ended
    // or a replay played out cannot be paused.
    void TogglePause();
    void SetPaused(bool paused);
    bool Paused() const { return IsHeld(Hold::Pause); }
    // Losing the keyboard or being hidden while the game ticks pauses it
    // (a replay is only watched, and plays on).
    void SetPauseOnFocusLoss(bool on) { pauseOnFocusLoss_ = on; }

    // The game's pace, in percent of 64 ticks a second (100, 75 or 50): the
    // same ticks, further apart. The recording notes every change in a
    // comment line where it happens. Replays keep their own speed.
    void SetSpeed(int percent);
    int speed() const { return speedPercent_; }


    // Input. Keys by virtual-key code, an automatic repeat being a key-down;
    // each pad's state whenever it may have changed. Input counts only while
    // the front end has the keyboard (`SetFocus`), nothing holds the game,
    // no box is open and no replay plays.
    void KeyDown(int code);
    void KeyUp(int code);
    void SetPad(int pad, const PadState& state);
    void SetFocus(bool focused);
    // Which pad buttons jump, fire and pause; the D-pad and stick always run.
    void SetPadButtons(const PadButtons& buttons);

    // The game's own menu commands; none reaches a replay's game.
    void Command(MenuCommand command);
    bool Available(MenuCommand command) const;

    // The box at the front of the queue; the game waits until it is closed.
    struct Message {
        std::string title;
        std::string text;  // lines joined by CR LF
        // A replay's game opened it: it closes by itself, and with the
        // replay; it holds nothing but the replay.
        bool byReplay = false;
    };
    const Message* Box() const { return boxes_.empty() ? nullptr : &boxes_.front(); }
    // Changes whenever another box comes to the front.
    std::uint64_t boxSerial() const { return boxSerial_; }
    void CloseBox();
    // A box of the front end's own (a replay that could not be had); the game
    // waits while it is open, as for its own boxes.
    void Notice(std::string_view title, std::string_view text);

    // The program has ended (File > Exit, the game lost or won) and no box
    // is left to show.
    bool Ended() const { return game_->Ended() && boxes_.empty(); }

    // Every input, box and end goes to `recorder` as well (a file the player
    // asked for); nullptr stops that.
    void RecordTo(sim::Recorder* recorder) { fileRecorder_ = recorder; }
    // The game so far as a script: the recording's header, every input the
    // game received, and `dump` unless the program ended.
    std::string Recording();

    // Plays a script in a fresh game in place of the player, 64 x `speed`
    // ticks a second, never dropping one (a replay that falls behind slows
    // down); its boxes close by themselves after a second at speed 1.
    // `get`, `dump` and `render` are skipped; `set Form1.Top` sets the window
    // top the game reads. One that cannot be read leaves the game as it is,
    // with the simulator's one-line error in `error`.
    bool PlayReplay(std::string_view script, double speed, std::string& error);
    void PlayReplay(sim::Playback playback, double speed);
    bool Replaying() const { return playback_.has_value(); }
    // Stops the replay where it is, with the boxes it opened.
    void EndReplay();
    // A replay has played out or was stopped, and the program did not end:
    // its last frame stays until a new game.
    bool ReplayOver() const;

    // A feature added while a game is under way hears of it at once.
    void AddFeature(SessionFeature& feature);

    // Some of this game ran below full speed (the settings' game speed): its
    // recording says so once, and its records are kept apart.
    void MarkAssisted();
    bool Assisted() const { return assisted_; }
    // Whether the ghost of the best run plays beside the game (a setting).
    void SetGhostEnabled(bool enabled) { ghostEnabled_ = enabled; }
    bool GhostEnabled() const { return ghostEnabled_; }

private:
    // Platform.
    void ShowMessage(std::string_view title, std::string_view text) override;
    void EndProgram() override;

    bool Playing() const { return !game_->Ended() && boxes_.empty(); }
    bool Held() const { return holds_ != 0; }
    void PushBox(std::string_view title, std::string_view text, bool byReplay);
    void DropReplayBoxes();
    std::optional<sim::Input> NextInput(std::int64_t& due);
    void Deliver(const KeyEvents& events);
    void Receive(const sim::Input& input);
    void Settle();
    void SyncFocus();
    void SyncTicking();
    void NoteSpeed();
    void StartGame();

    WindowTopSource windowTopSource_;
    std::optional<Game> game_;
    InputMerger input_;
    TickSchedule schedule_;
    TickMotion motion_;
    Frame frame_;
    std::uint64_t tickCount_ = 0;
    std::int64_t nowNs_ = 0;  // the moment of the last Advance

    std::deque<Message> boxes_;
    std::uint64_t boxSerial_ = 0;
    std::int64_t boxShownNs_ = 0;  // when the front box came to the front

    unsigned holds_ = 0;
    bool focused_ = false;
    bool pauseOnFocusLoss_ = false;
    int speedPercent_ = kFullSpeed;
    bool assisted_ = false;
    bool ticked_ = false;  // this game has had a tick
    PadButtons padButtons_;
    PadCodes padCodes_ = PadCodesFor(PadButtons{});
    std::map<int, bool> padPause_;  // each pad's pause button, as last seen
    bool wasTicking_ = false;

    sim::StringSink script_;  // the game's recording, kept in memory
    sim::StringSink expected_;
    std::optional<sim::Recorder> recorder_;
    sim::Recorder* fileRecorder_ = nullptr;

    std::optional<sim::Playback> playback_;
    std::int64_t replayBoxNs_ = 0;
    float scriptTop_ = 0;  // the window top a replay sets
    bool replayStopped_ = false;

    std::vector<SessionFeature*> features_;
    bool ghostEnabled_ = true;
};

}  // namespace hopwick
