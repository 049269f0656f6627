// What a player does and what a front end then draws, without a window:
// tables of intents, each from a state set up as a player reaches it, with
// the answer and the state it leaves.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "control/Controller.h"
#include "session/RecordKeeper.h"
#include "support/Games.h"

namespace hopwick {
namespace {

// 1,000,000,000 / 64 = 15,625,000 exactly, so 64 calls of Play move the clock one second, which is
// how 63 + 1 ticks show as "0:01.00" in the end summary.
constexpr std::int64_t kTick = 15'625'000;  // 64 ticks a second
constexpr std::int64_t kSecond = 1'000'000'000;

// A replay with a box of its own early on, and long enough not to end.
constexpr const char* kReplayWithBox = "keydown 39\ntick 3\ncall mnuAbout_Click\ntick 1000\n";

// A controller as a front end has it once the player has the keyboard.
class ControllerTest : public ::testing::Test {
public:
    // The session is given focus first, since losing focus is what pause-on-focus-loss reacts to.
    ControllerTest() { controller.session().SetFocus(true); }

    // Ticks, as frames would run them.
    void Play(int ticks) {
        // Each tick is advanced at the current clock before the clock moves on, so the first
        // Advance sees 0 and ns carries on across calls.
        for (int i = 0; i < ticks; ++i) {
            controller.session().Advance(ns);
            ns += kTick;
        }
    }

    // Six ticks take the replay past its tick 3 to its call, which opens an About box; the asserts
    // make sure that box belongs to the replay, not to the player. The end argument decides what
    // stopping the replay later does.
    void Watch(ReplayEnd end) {
        ASSERT_TRUE(controller.PlayReplay(kReplayWithBox, "Replay", end));
        Play(6);
        ASSERT_NE(controller.session().Box(), nullptr);
        ASSERT_TRUE(controller.session().Box()->byReplay);
    }

    // A const view, so the tables' checks cannot change the session they check.
    const Session& session() const { return controller.session(); }

    Controller controller;
    // Nanoseconds shared by every Play in one test, so later Plays carry on from where earlier
    // ones stopped.
    std::int64_t ns = 0;
};

// The states a player reaches, by name, for the tables.
using SetUp = std::function<void(ControllerTest&, Controller&)>;

// Three ticks are enough for a game to count as under way, so New game asks first.
const SetUp kUnderWay = [](ControllerTest& test, Controller&) { test.Play(3); };
// The About box here is the player's own, opened over a running game.
const SetUp kPlayersBox = [](ControllerTest& test, Controller& c) {
    test.Play(3);
    c.Choose(MenuItem::About);
};
const SetUp kPaused = [](ControllerTest& test, Controller& c) {
    test.Play(3);
    c.Choose(MenuItem::Pause);
};
// Watching and playing from the command line differ only in what ending the replay does.
const SetUp kWatching = [](ControllerTest& test, Controller&) { test.Watch(ReplayEnd::BackToGame); };
const SetUp kPlayingFromCommandLine = [](ControllerTest& test, Controller&) { test.Watch(ReplayEnd::CloseWindow); };
// Choosing Exit ends the game rather than closing anything.
const SetUp kGameEnded = [](ControllerTest& test, Controller& c) {
    test.Play(3);
    c.Choose(MenuItem::Exit);
};

// menuOpen and fullScreen describe the front end's state to Escape; step is what the front end
// must then do itself; after checks the session Escape leaves.
struct EscapeCase {
    const char* name;
    SetUp setUp;
    bool menuOpen;
    bool fullScreen;
    FrontEndStep step;
    std::function<bool(const Session&)> after;
};

class EscapeOrder : public ControllerTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeOrder, TakesTheFirstThatApplies) {
    const EscapeCase& escape = GetParam();
    escape.setUp(*this, controller);
    EXPECT_EQ(controller.Escape(escape.menuOpen, escape.fullScreen), escape.step);
    EXPECT_TRUE(escape.after(session()));
}

// The rows read as an order of precedence: the player's box, then an open menu, then ending a
// replay, then resuming a paused game, then leaving full screen, then pausing. A replay's own box
// is not closed by Escape, and an ended game is not paused by it.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeOrder,
    ::testing::Values(
        EscapeCase{"ThePlayersBoxCloses", kPlayersBox, true, true, FrontEndStep::None,
                   [](const Session& s) { return s.Box() == nullptr && !s.Paused(); }},
        EscapeCase{"ElseTheMenuCloses", kUnderWay, true, true, FrontEndStep::CloseMenu,
                   [](const Session& s) { return !s.Paused(); }},
        EscapeCase{"TheMenuClosesBeforeAReplayEnds", kWatching, true, false, FrontEndStep::CloseMenu,
                   [](const Session& s) { return s.Replaying() && s.Box() != nullptr; }},
        EscapeCase{"AWatchedReplayGoesBackToAGameWithItsBox", kWatching, false, true, FrontEndStep::None,
                   [](const Session& s) { return !s.Replaying() && s.Box() == nullptr && !s.UnderWay(); }},
        EscapeCase{"AReplayOfTheCommandLineClosesTheWindow", kPlayingFromCommandLine, false, false,
                   FrontEndStep::CloseWindow, [](const Session& s) { return s.ReplayOver() && s.Box() == nullptr; }},
        EscapeCase{"APausedGamePlaysOnEvenInFullScreen", kPaused, false, true, FrontEndStep::None,
                   [](const Session& s) { return !s.Paused(); }},
        EscapeCase{"ElseFullScreenIsLeft", kUnderWay, false, true, FrontEndStep::LeaveFullScreen,
                   [](const Session& s) { return !s.Paused(); }},
        EscapeCase{"ElseTheGamePauses", kUnderWay, false, false, FrontEndStep::None,
                   [](const Session& s) { return s.Paused(); }},
        EscapeCase{"AnEndedGameIsNotPaused", kGameEnded, false, false, FrontEndStep::None,
                   [](const Session& s) { return s.Ended() && !s.Paused(); }}),
    [](const ::testing::TestParamInfo<EscapeCase>& param) { return std::string(param.param.name); });

// answer is what the first NewGame call should return from the given state.
struct NewGameCase {
    const char* name;
    SetUp setUp;
    NewGameAnswer answer;
};

class NewGame : public ControllerTest, public ::testing::WithParamInterface<NewGameCase> {};

// A fresh game answers at once with level 1-1 and no tick run; one under
// way asks first and holds the game while the question is open.
TEST_P(NewGame, AlwaysWorksAskingFirstOnlyWhileAGameIsUnderWay) {
    const NewGameCase& newGame = GetParam();
    newGame.setUp(*this, controller);
    ASSERT_EQ(controller.NewGame(), newGame.answer);
    // While the question is open no tick runs, a second request is refused and the menu item is
    // disabled; answering yes starts the game.
    if (newGame.answer == NewGameAnswer::AskFirst) {
        EXPECT_FALSE(session().Ticking()) << "the question holds the game";
        EXPECT_EQ(controller.NewGame(), NewGameAnswer::Refused) << "one question at a time";
        EXPECT_FALSE(controller.Item(MenuItem::NewGame).enabled);
        controller.AnswerNewGame(true);
    }
    // Whichever way it started, the new game has no replay, no box and no tick yet, is not ended
    // and is ticking on level 1-1.
    EXPECT_FALSE(session().Replaying());
    EXPECT_FALSE(session().game().Ended());
    EXPECT_FALSE(session().UnderWay());
    EXPECT_EQ(session().Box(), nullptr);
    EXPECT_TRUE(session().Ticking());
    EXPECT_EQ(session().game().Form1.Caption, "Level 1-1");
}

// Only a game under way, with or without the player's box, asks first; a fresh, ended or replayed
// game starts at once.
INSTANTIATE_TEST_SUITE_P(Cases, NewGame,
                         ::testing::Values(NewGameCase{"BeforeTheFirstTick", [](ControllerTest&, Controller&) {},
                                                       NewGameAnswer::Started},
                                           NewGameCase{"UnderWay", kUnderWay, NewGameAnswer::AskFirst},
                                           NewGameCase{"OverAPlayersBox", kPlayersBox, NewGameAnswer::AskFirst},
                                           NewGameCase{"AfterTheEnd", kGameEnded, NewGameAnswer::Started},
                                           NewGameCase{"DuringAReplay", kWatching, NewGameAnswer::Started},
                                           NewGameCase{"AfterAReplay",
                                                       [](ControllerTest& test, Controller& c) {
                                                           // Escape ends a command-line replay, so the new game
                                                           // is asked for after the replay is over.
                                                           test.Watch(ReplayEnd::CloseWindow);
                                                           c.Escape(false, false);
                                                       },
                                                       NewGameAnswer::Started}),
                         [](const ::testing::TestParamInfo<NewGameCase>& param) { return std::string(param.param.name); });

// Answering no runs no ticks, so the tick count is the one before the question, and New game is
// enabled again.
TEST_F(ControllerTest, NoToTheQuestionPlaysOnWhereTheGameWas) {
    Play(10);
    const std::uint64_t ticks = session().tickCount();
    ASSERT_EQ(controller.NewGame(), NewGameAnswer::AskFirst);
    controller.AnswerNewGame(false);
    EXPECT_TRUE(session().UnderWay());
    EXPECT_TRUE(session().Ticking());
    EXPECT_EQ(session().tickCount(), ticks);
    EXPECT_TRUE(controller.Item(MenuItem::NewGame).enabled);
}

// states follows the order of asked in the test below.
struct ItemsCase {
    const char* name;
    SetUp setUp;
    // HowToPlay, About, NewGame, Pause, Sound, StopReplay
    std::vector<ItemState> states;
};

class MenuStates : public ControllerTest, public ::testing::WithParamInterface<ItemsCase> {};

// Both enabled and checked are compared per item; the five items after these are enabled in every
// state in the table.
TEST_P(MenuStates, AreTheSameForEveryFrontEnd) {
    const ItemsCase& items = GetParam();
    items.setUp(*this, controller);
    const MenuItem asked[] = {MenuItem::HowToPlay, MenuItem::About, MenuItem::NewGame,
                              MenuItem::Pause,     MenuItem::Sound, MenuItem::StopReplay};
    ASSERT_EQ(items.states.size(), std::size(asked));
    for (std::size_t i = 0; i < items.states.size(); ++i) {
        const ItemState state = controller.Item(asked[i]);
        EXPECT_EQ(state.enabled, items.states[i].enabled) << "item " << i;
        EXPECT_EQ(state.checked, items.states[i].checked) << "item " << i;
    }
    for (const MenuItem always : {MenuItem::Exit, MenuItem::Settings, MenuItem::Records, MenuItem::OpenReplay,
                                  MenuItem::SaveReplay}) {
        EXPECT_TRUE(controller.Item(always).enabled);
    }
}

// An ItemState is enabled then checked.
constexpr ItemState kOn{true, false};
constexpr ItemState kOff{false, false};
constexpr ItemState kChecked{true, true};

// Sound is checked while sound is on, so ToggleSound's "Sound off" unchecks it, and Pause is
// checked while paused. In a replay How to play and About are off and Stop replay is on; after a
// command-line replay is stopped the first two stay off, while Exit during a watched replay brings
// the game's items back.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuStates,
    ::testing::Values(ItemsCase{"InAGame", kUnderWay, {kOn, kOn, kOn, kOn, kChecked, kOff}},
                      ItemsCase{"Paused", kPaused, {kOn, kOn, kOn, kChecked, kChecked, kOff}},
                      ItemsCase{"Muted",
                                [](ControllerTest&, Controller& c) { EXPECT_EQ(c.ToggleSound(), "Sound off"); },
                                {kOn, kOn, kOn, kOn, kOn, kOff}},
                      ItemsCase{"InAReplay", kWatching, {kOff, kOff, kOn, kOn, kChecked, kOn}},
                      ItemsCase{"AfterAStoppedReplay",
                                [](ControllerTest& test, Controller& c) {
                                    test.Watch(ReplayEnd::CloseWindow);
                                    EXPECT_EQ(c.Choose(MenuItem::StopReplay), FrontEndStep::CloseWindow);
                                },
                                {kOff, kOff, kOn, kOn, kChecked, kOff}},
                      ItemsCase{"BackFromAWatchedReplay",
                                [](ControllerTest& test, Controller& c) {
                                    test.Watch(ReplayEnd::BackToGame);
                                    // During a watched replay Exit leaves the front end nothing to
                                    // do.
                                    EXPECT_EQ(c.Choose(MenuItem::Exit), FrontEndStep::None);
                                },
                                {kOn, kOn, kOn, kOn, kChecked, kOff}}),
    [](const ::testing::TestParamInfo<ItemsCase>& param) { return std::string(param.param.name); });

// Keys are matched by name against the bound actions: an unbound key returns false, Left sets
// XSpeed to -50, and both P and Pause toggle pausing, though a repeat of the pause key does not.
// Binding A to Left's slot 0 unbinds Left there, and a repeat of A moves like a press.
TEST_F(ControllerTest, KeysPlayByTheirNamesAsTheSettingsBindThem) {
    EXPECT_FALSE(controller.Key("Q", KeyPhase::Down)) << "not one of the player's keys";
    EXPECT_TRUE(controller.Key("Left", KeyPhase::Down));
    EXPECT_EQ(session().game().XSpeed, -50);
    EXPECT_TRUE(controller.Key("Left", KeyPhase::Up));
    EXPECT_TRUE(controller.Key("P", KeyPhase::Down));
    EXPECT_TRUE(session().Paused());
    EXPECT_TRUE(controller.Key("P", KeyPhase::Repeat));
    EXPECT_TRUE(session().Paused()) << "a held pause key does not resume";
    EXPECT_TRUE(controller.Key("Pause", KeyPhase::Down));
    EXPECT_FALSE(session().Paused());

    EXPECT_TRUE(controller.BindKey(Action::Left, 0, "A").applied);
    EXPECT_FALSE(controller.Key("Left", KeyPhase::Down));
    EXPECT_TRUE(controller.Key("A", KeyPhase::Repeat)) << "a repeat presses again";
    EXPECT_EQ(session().game().XSpeed, -50);
}

struct SettingCase {
    const char* name;
    const char* value;
    const char* refusal;  // empty when applied
};

class OneSetting : public ControllerTest, public ::testing::WithParamInterface<SettingCase> {};

// The words are empty exactly when the change applied, and a refused change leaves the settings
// equal to what they were.
TEST_P(OneSetting, IsAppliedOrRefusedWithItsOwnWords) {
    const SettingCase& setting = GetParam();
    const Settings before = controller.settings();
    const SettingAnswer answer = controller.ChangeSetting(setting.name, setting.value);
    EXPECT_EQ(answer.words, setting.refusal);
    EXPECT_EQ(answer.applied, answer.words.empty());
    if (!answer.applied) {
        EXPECT_EQ(controller.settings(), before);
    }
}

// A key bound to another action is refused with that action named; values outside a setting's list
// and unknown names are refused in their own words.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneSetting,
    ::testing::Values(SettingCase{"speed", "75", ""}, SettingCase{"speed", "60", "'60' is not a value of speed."},
                      SettingCase{"jump", "W", ""}, SettingCase{"jump", "Left", "Left already does left."},
                      SettingCase{"fire", "Escape", "'Escape' is not a value of fire."},
                      SettingCase{"pad-jump", "West", "West already does fire."},
                      SettingCase{"pad-pause", "North", ""}, SettingCase{"touch-size", "huge",
                                                                         "'huge' is not a value of touch-size."},
                      SettingCase{"colour", "red", "There is no setting colour."}));

// Each setting the session follows reaches it: the speed, the ghost, the
// pause on losing the keyboard and the pad's buttons.
TEST_F(ControllerTest, AppliedSettingsReachTheSession) {
    // With pause-on-focus-loss off, losing focus two ticks in does not pause; RestoreDefaults
    // brings back speed 100 and the ghost.
    ASSERT_TRUE(controller.ChangeSetting("speed", "50").applied);
    ASSERT_TRUE(controller.ChangeSetting("ghost", "no").applied);
    ASSERT_TRUE(controller.ChangeSetting("pause-on-focus-loss", "no").applied);
    EXPECT_EQ(session().speed(), 50);
    EXPECT_FALSE(session().GhostEnabled());
    Play(2);
    controller.session().SetFocus(false);
    EXPECT_FALSE(session().Paused());
    EXPECT_TRUE(controller.RestoreDefaults().applied);
    EXPECT_EQ(session().speed(), 100);
    EXPECT_TRUE(session().GhostEnabled());
}

// The saver passed to UseSettings is not called for the settings given, but once for each change
// after: the mute change and the sound toggle make two. The first failure still applies the change
// and opens a box whose text joins the reason with CR LF; after Escape closes it, the second
// failure opens none.
TEST_F(ControllerTest, SettingsThatCannotBeKeptApplyAndAreToldOnce) {
    int asked = 0;
    controller.UseSettings(Settings{}, [&](const Settings&, std::string& error) {
        ++asked;
        error = "the disk is full";
        return false;
    });
    EXPECT_EQ(asked, 0) << "settings read are not written back";
    EXPECT_TRUE(controller.ChangeSetting("mute", "yes").applied);
    EXPECT_TRUE(controller.settings().muted);
    ASSERT_NE(session().Box(), nullptr);
    EXPECT_EQ(session().Box()->text, "Your settings apply to this game, but they cannot be kept:\r\nthe disk is full");
    controller.Escape(false, false);
    controller.ToggleSound();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(session().Box(), nullptr) << "told once";
}

// --window-top screen stays whatever the player changes (it was lost on
// the first change of a setting).
TEST(ControllerWindowTop, TheCommandLinesChoiceOutlastsEveryChangeOfSettings) {
    // The controller is given a function for the screen's top, here 600. WindowTop stays 0 until
    // FollowScreenTop, then keeps 600 through later changes of settings, even lifts-follow-window
    // set to no; setting it to yes also gives 600.
    Controller controller([] { return 600.0F; });
    EXPECT_EQ(controller.session().WindowTop(), 0.0F) << "by default the game reads 0";
    controller.FollowScreenTop();
    EXPECT_EQ(controller.session().WindowTop(), 600.0F);
    controller.ToggleSound();
    controller.ChangeSetting("lifts-follow-window", "no");
    EXPECT_EQ(controller.session().WindowTop(), 600.0F);

    Controller bySetting([] { return 600.0F; });
    bySetting.ChangeSetting("lifts-follow-window", "yes");
    EXPECT_EQ(bySetting.session().WindowTop(), 600.0F);
}

// The hint is empty unless a game is paused, names the pause key bound in slot 0, and with true
// adds a tap on Play.
TEST_F(ControllerTest, ThePauseHintNamesThePlayersOwnKey) {
    EXPECT_EQ(controller.PauseHint(), "") << "only over a paused game";
    Play(2);
    controller.Choose(MenuItem::Pause);
    EXPECT_EQ(controller.PauseHint(), "Press P or Escape to play on");
    controller.BindKey(Action::Pause, 0, "K");
    EXPECT_EQ(controller.PauseHint(true), "Press K or Escape to play on, or tap Play");
}

// 63 + 1 ticks make one second. A score caption of 100 turns the loss into a record, but the
// summary stays empty while the game's last box is up and appears once Escape closes it. A game
// exited after 64 ticks shows its time and score with no record; replays have their own words.
TEST_F(ControllerTest, TheEndSummaryTellsTheGameTheReplayAndNewRecords) {
    EXPECT_EQ(controller.EndSummary(), "");
    Play(63);
    controller.session().game().scene.scoreLabel.Caption = "100";  // a game without points is no record
    test::LoseOnTheNextTick(controller.session().game());
    Play(1);
    EXPECT_EQ(controller.EndSummary(), "") << "not over the game's last box";
    controller.Escape(false, false);
    EXPECT_EQ(controller.EndSummary(), "The game has ended. Time 0:01.00, score 100 (a new record)");
    ASSERT_EQ(controller.NewGame(), NewGameAnswer::Started);
    Play(64);
    controller.Choose(MenuItem::Exit);
    EXPECT_EQ(controller.EndSummary(), "The game has ended. Time 0:01.00, score 0") << "an exit sets no record";

    ASSERT_TRUE(controller.PlayReplay("tick 3\n", "Replay", ReplayEnd::BackToGame));
    Play(4);
    EXPECT_EQ(controller.EndSummary(), "The replay is over");
    ASSERT_TRUE(controller.PlayReplay("tick 3\ncall mnuExit_Click\n", "Replay", ReplayEnd::BackToGame));
    Play(4);
    EXPECT_EQ(controller.EndSummary(), "The game has ended");
}

// The title given to PlayReplay is the title of the box that reports the bad script; no replay
// starts and the three ticks already played stand. RaceGhost refuses the same script.
TEST_F(ControllerTest, AScriptThatCannotBeReadIsToldInABoxAndTheGamePlaysOn) {
    Play(3);
    EXPECT_FALSE(controller.PlayReplay("tick lots\n", "Records", ReplayEnd::BackToGame));
    ASSERT_NE(session().Box(), nullptr);
    EXPECT_EQ(session().Box()->title, "Records");
    EXPECT_FALSE(session().Replaying());
    EXPECT_EQ(session().tickCount(), 3u);
    EXPECT_FALSE(controller.RaceGhost("tick lots\n"));
}

// After the 100-point loss above there is one row, headed Highest score, with an empty splits
// column.
TEST_F(ControllerTest, RecordRowsListTheRecordsAsGameRecordsShowsThem) {
    EXPECT_TRUE(controller.RecordRows().empty());
    Play(63);
    controller.session().game().scene.scoreLabel.Caption = "100";
    test::LoseOnTheNextTick(controller.session().game());
    Play(1);
    const std::vector<RecordRow> rows = controller.RecordRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Highest score");
    EXPECT_EQ(rows[0].time, "0:01.00");
    EXPECT_EQ(rows[0].score, "100");
    EXPECT_EQ(rows[0].end, "lost");
    EXPECT_EQ(rows[0].splits, "");
}

// An index that cannot be read, as a power cut may leave it.
class DamagedStore final : public RecordStore {
public:
    // The index reads back as bytes that are not an index, and setting it aside answers with a
    // name; the other calls do nothing or find nothing.
    std::optional<std::string> ReadIndex(std::string&) override { return "\x01\x02 not an index\n"; }
    bool WriteIndex(const std::string&, std::string&) override { return true; }
    std::optional<std::string> ReadRun(const std::string&, std::string&) override { return std::nullopt; }
    bool WriteRun(const std::string&, const std::string&, std::string&) override { return true; }
    void RemoveRun(const std::string&) override {}
    std::optional<std::string> SetIndexAside(std::string&) override { return "records.index.damaged"; }
    std::vector<std::string> RunNames() override { return {}; }
    bool Lock(std::string&) override { return true; }
    void Unlock() override {}
};

// A damaged file found at start is a note that waits beside the menus, never
// a box: one at start came before the window and pushed it about.
TEST_F(ControllerTest, DamagedFilesAreANoteNeverABox) {
    // A damaged index found through KeepRecordsIn gives a note and details, not a box. A later
    // settings fault changes the note to name both files and is added to the details after a
    // newline. Settings faults alone have their own note, saying the defaults are used.
    EXPECT_EQ(controller.FileNote(), "");
    DamagedStore store;
    controller.KeepRecordsIn(store);
    EXPECT_EQ(session().Box(), nullptr);
    EXPECT_EQ(controller.FileNote(), "Some of your records cannot be read");
    EXPECT_NE(controller.FileProblems(), "");
    controller.NoteFileProblem(PlayerFile::Settings, "the settings s have faults, line 1: unknown setting 'x'");
    EXPECT_EQ(controller.FileNote(), "Your settings and records files have faults");
    EXPECT_TRUE(controller.FileProblems().ends_with("\nthe settings s have faults, line 1: unknown setting 'x'"));
    EXPECT_EQ(session().Box(), nullptr);

    Controller settingsOnly;
    settingsOnly.NoteFileProblem(PlayerFile::Settings, "the settings s have faults");
    EXPECT_EQ(settingsOnly.FileNote(), "Your settings file has faults: the defaults stand in");
}

}  // namespace
}  // namespace hopwick
