// The page's own part of the game, natively: its clock in milliseconds,
// fingers and "standard" pads merged with keys, a menu that holds the game,
// and a replay that cannot be read. The session under it has tests of its
// own; the page itself is tested in a browser (page.test.js).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/Sounds.h"
#include "script/Simulator.h"
#include "session/Playback.h"
#include "web/Page.h"
#include "support/Scenarios.h"
#include "support/SimulatorRun.h"

namespace hopwick {
namespace {

// A tick lasts 15.625 ms.
constexpr double kTickMs = 15.625;

// Standard-layout pad buttons.
constexpr std::uint32_t kSouthButton = 1u << 0;
// The standard layout sets one bit per button; the Right of the D-pad is bit 15.
constexpr std::uint32_t kDpadRight = 1u << 15;

class PageTest : public ::testing::Test {
protected:
    // Every test starts with the session focused.
    PageTest() { session().SetFocus(true); }
    Session& session() { return page.session(); }
    std::int16_t XSpeed() const { return page.game().XSpeed; }

    Page page;
};

TEST_F(PageTest, TicksComeOnThePagesClock) {
    // The first Advance at 1000 ms gives one tick. Then 1015.624 ms gives none and 1015.625 ms
    // gives one, and 1062.5 ms gives three more, the ticks at 31.25, 46.875 and 62.5 ms past the
    // start.
    EXPECT_EQ(page.Advance(1000), 1);
    EXPECT_EQ(page.Advance(1000 + kTickMs - 0.001), 0);
    EXPECT_EQ(page.Advance(1000 + kTickMs), 1);
    EXPECT_EQ(page.Advance(1000 + 4 * kTickMs), 3);
}

TEST_F(PageTest, KeysFingersAndPadsHoldACodeTogether) {
    session().KeyDown(kKeyRight);
    page.SetTouch(kTouchRight);
    page.SetPad(0, kDpadRight, 0);
    session().KeyUp(kKeyRight);
    page.SetPad(0, 0, 0);
    // Right is released only when every source that held it has let go: here the key and the pad
    // are up, but the finger still holds it.
    EXPECT_EQ(XSpeed(), 50) << "a finger still holds Right";
    page.SetTouch(0);
    EXPECT_EQ(XSpeed(), 0);

    // The third argument is the stick's horizontal axis: 0.9 is past the dead zone and holds
    // Right, while 0.2 is inside it and lets go.
    page.SetPad(1, 0, 0.9);  // the stick, past its dead zone
    EXPECT_EQ(XSpeed(), 50);
    page.SetPad(1, 0, 0.2);
    EXPECT_EQ(XSpeed(), 0);

    // Both a finger and the South button of the pad start a jump.
    page.SetTouch(kTouchJump);
    EXPECT_EQ(page.game().YSpeed, -50);
    page.SetTouch(0);
    page.SetPad(2, kSouthButton, 0);
    EXPECT_EQ(page.game().YSpeed, -50);
}

TEST_F(PageTest, AnOpenMenuOrAHiddenPageHoldsTheGame) {
    // With pausing off, only the hold for a hidden page keeps the game still.
    page.controller().ChangeSetting("pause-on-focus-loss", "no");  // else hidden, it pauses
    page.Advance(0);
    page.SetTouch(kTouchRight);
    page.SetMenuOpen(true);
    EXPECT_EQ(XSpeed(), 0) << "the menu took the input";
    // Time held by the menu is not caught up later. The ticks at 0 and 40,000 ms are the only two.
    EXPECT_EQ(page.Advance(20'000), 0);
    page.SetMenuOpen(false);
    page.SetHidden(true);
    EXPECT_EQ(page.Advance(30'000), 0);
    page.SetHidden(false);
    EXPECT_EQ(page.Advance(40'000), 1);
    EXPECT_EQ(session().tickCount(), 2u);
}

TEST_F(PageTest, AScriptThatCannotBeReadSaysWhyInABox) {
    page.Advance(0);
    // "jump" is not a command, so the replay is refused and the box shows the simulator's own
    // error for that line.
    EXPECT_FALSE(page.PlayReplay("tick 2\nkeydown 39\njump\n"));
    EXPECT_FALSE(session().Replaying());
    ASSERT_NE(session().Box(), nullptr);
    EXPECT_EQ(session().Box()->title, "Replay");
    EXPECT_EQ(session().Box()->text + "\n", RunSimulator("tick 2\nkeydown 39\njump\n").err)
        << "the simulator's own error";
    session().CloseBox();
    // Once the box is closed, the game ticks again.
    EXPECT_EQ(page.Advance(1000), 1) << "the game goes on";
}

TEST_F(PageTest, AReplayTooLargeToBeASessionIsRefusedWithABox) {
    page.Advance(0);
    // Exactly 4 MiB passes the size check; the script below is 4 MiB of 'x' plus its other
    // characters, so it is just over the limit and is shown as 4.0 MB.
    EXPECT_TRUE(page.AcceptsReplayOf(4 * 1024 * 1024));
    EXPECT_EQ(session().Box(), nullptr);
    const std::string large = "# " + std::string(static_cast<std::size_t>(4 * 1024 * 1024), 'x') + "\ntick 1\n";
    EXPECT_FALSE(page.PlayReplay(large));
    EXPECT_FALSE(session().Replaying());
    ASSERT_NE(session().Box(), nullptr);
    EXPECT_EQ(session().Box()->title, "Replay");
    EXPECT_EQ(session().Box()->text,
              "This file is 4.0 MB: the page plays replays of up to 4 MB (an hour's play records well under 1 MB).");
    session().CloseBox();
    // Only the tick from Advance(0): the refused replay left the game as it was.
    EXPECT_EQ(session().tickCount(), 1u) << "the game as it was";
}

// The page's sound: each step's cues once, as the desktop's mixer gets them,
// the tune for the level, the holds, and silence after the end jingle.
constexpr std::uint32_t CueBit(audio::Cue cue) { return 1u << static_cast<unsigned>(cue); }

TEST_F(PageTest, SoundGivesEachCueOnceWithTheTuneAndTheHolds) {
    PageSound& sound = page.sound();
    // The first tick sets the level's tune; the cues taken after it are cleared, so only the
    // jump's tick is counted.
    page.Advance(0);
    EXPECT_EQ(sound.tune(), audio::Tune::Outdoor);
    EXPECT_FALSE(sound.held());
    sound.TakeCues();
    session().KeyDown(kKeyUp);
    page.Advance(kTickMs);
    EXPECT_EQ(sound.TakeCues(), CueBit(audio::Cue::Jump));
    EXPECT_EQ(sound.TakeCues(), 0u) << "taken once";
    page.SetMenuOpen(true);
    EXPECT_TRUE(sound.held());
    page.SetMenuOpen(false);
    EXPECT_FALSE(sound.held());
}

TEST_F(PageTest, SoundEndsWithTheJingleAndANewGameStartsItAgain) {
    const std::string script = ScenarioText("replay_win.sim");
    PageSound& sound = page.sound();
    // Clears any silence flagged earlier, so that the flag below comes from the replay alone.
    sound.TakeSilence();
    ASSERT_TRUE(page.PlayReplay(script));
    EXPECT_TRUE(sound.TakeSilence()) << "the replay's game silences the last";
    std::uint32_t heard = 0;
    std::optional<audio::Tune> castle;
    // One tick per step until the game ends, with 600 s as a limit; `heard` keeps only the last
    // step's cues.
    for (double ms = 0; !page.game().Ended() && ms < 600'000; ms += kTickMs) {
        page.Advance(ms);
        heard = sound.TakeCues();
        if (sound.tune() == audio::Tune::Castle) castle = sound.tune();
        if (!page.game().Ended()) {
            // Before the end, no step flags silence.
            EXPECT_FALSE(sound.TakeSilence()) << ms;
        }
    }
    ASSERT_TRUE(page.game().Ended());
    EXPECT_EQ(heard, CueBit(audio::Cue::GameWon)) << "the jingle alone";
    EXPECT_TRUE(sound.TakeSilence()) << "what played stops for it";
    EXPECT_FALSE(sound.held()) << "it plays through the box that holds the game";
    EXPECT_TRUE(castle) << "the dark levels' tune";
    EXPECT_EQ(sound.tune(), std::nullopt) << "no music after the end";
    // A new game flags silence again and starts the outdoor tune.
    session().NewGame();
    EXPECT_TRUE(sound.TakeSilence());
    EXPECT_EQ(sound.tune(), audio::Tune::Outdoor);
}

TEST(PageSoundSamples, AreTheSoundBanksEffectsThenTunes) {
    PageSound sound;
    // Effects come first, so 0 is the Jump effect; tunes start at kTuneSamples, and kSoundCount is
    // one past the last sound.
    EXPECT_EQ(sound.Sound(0), audio::Render(audio::SoundOf(audio::Cue::Jump)));
    EXPECT_EQ(sound.Sound(PageSound::kTuneSamples + 1), audio::RenderScore(audio::ScoreOf(audio::Tune::Castle)));
    EXPECT_TRUE(sound.Sound(PageSound::kSoundCount).empty());
}

}  // namespace
}  // namespace hopwick

namespace hopwick {
namespace {

// Plays a script's keys and ticks in the page, a tick a frame.
void PlayInPage(Page& page, const std::string& script, std::int64_t& ns) {
    std::string error;
    std::optional<sim::Playback> playback = sim::Playback::Read(script, error);
    ASSERT_TRUE(playback) << error;
    while (std::optional<sim::Input> input = playback->Next()) {
        // Each tick moves the session's clock on by 15,625,000 ns, one tick's length, so each
        // Advance runs exactly one tick. `ns` is shared between calls, so the clock keeps rising
        // from one game to the next.
        if (std::holds_alternative<sim::Tick>(*input)) page.session().Advance(ns += 15'625'000);
        else if (const auto* down = std::get_if<sim::KeyDown>(&*input)) page.session().KeyDown(down->code);
        else if (const auto* up = std::get_if<sim::KeyUp>(&*input)) page.session().KeyUp(up->code);
        // Script lines after the end are not played.
        if (page.session().game().Ended()) break;
    }
}

// Drains the store's pending changes in order, applying puts and removes to a map. `names`
// receives "+name" or "-name" for each change.
std::map<std::string, std::string> TakeChanges(Page& page, std::vector<std::string>* names = nullptr) {
    std::map<std::string, std::string> stored;
    while (std::optional<PageStore::Change> change = page.store().TakeChange()) {
        if (names != nullptr) names->push_back((change->remove ? "-" : "+") + change->name);
        if (change->remove) stored.erase(change->name);
        else stored[change->name] = change->text;
    }
    return stored;
}

// A record waits for the script to hold the records' lock and hand in what
// the storage has now; then the browser's storage gets the new record's run,
// then the index naming it, and only then loses the run it replaced. "New
// record" shows only once it is saved, and a game without points is none.
TEST(PageRecords, ARecordIsSavedUnderTheLockAndMergedWithAnotherTabs) {
    Page page;
    page.LoadRecords();
    // Releases the hold for a hidden page, so that the ticks run.
    page.session().SetHeld(Hold::Hidden, false);
    page.session().SetFocus(true);
    std::int64_t ns = 0;
    // Holding Right for 660 ticks ends the game without points.
    PlayInPage(page, "keydown 39\ntick 660\n", ns);
    EXPECT_TRUE(page.session().game().Ended());
    EXPECT_FALSE(page.records().SavePending()) << "no points, no record";
    EXPECT_FALSE(page.timer().View().newRecord);

    page.session().NewGame();
    PlayInPage(page, ScenarioText("replay_win.sim"), ns);
    ASSERT_TRUE(page.records().SavePending());
    EXPECT_FALSE(page.timer().View().newRecord) << "not saved yet";
    // Nothing reaches the store until Save runs.
    EXPECT_FALSE(page.store().TakeChange());

    // Meanwhile another tab saved a faster win.
    Page other;
    other.LoadRecords();
    other.records().Offer([] {
        RunRecord run;
        run.ticks = 1562;
        run.score = "150";
        run.won = true;
        run.splits = {332, 690, 1048, 1562};
        return run;
    }(), ScenarioText("bot_win.sim"));
    other.records().Save();
    std::vector<std::string> names;
    const std::map<std::string, std::string> otherStored = TakeChanges(other, &names);
    EXPECT_EQ(names, (std::vector<std::string>{"+fastest-win-0-1562.sim", "+highest-score-0-1562.sim",
                                                "+records.index"}));

    // The page's store now holds what the other tab saved, as the storage would hand it over under
    // the lock.
    page.store().Clear();
    for (const auto& [name, text] : otherStored) page.store().Put(name, text);
    // The merge keeps the other tab's fastest win of 1562 ticks, and this tab's score replaces the
    // other tab's 150.
    page.records().Save();
    EXPECT_TRUE(page.timer().View().newRecord) << "the highest score is this tab's";
    EXPECT_TRUE(page.records().setHighestScore());
    EXPECT_FALSE(page.records().setFastestWin());
    names.clear();
    std::map<std::string, std::string> stored = otherStored;
    for (const auto& [name, text] : TakeChanges(page, &names)) stored[name] = text;
    ASSERT_EQ(names.size(), 4u);
    EXPECT_TRUE(names[0].starts_with("+highest-score-")) << names[0];
    // The index is backed up before it is rewritten.
    EXPECT_EQ(names[1], "+records.index.backup");
    EXPECT_EQ(names[2], "+records.index");
    EXPECT_EQ(names[3], "-highest-score-0-1562.sim");
    // The returned map never held the other tab's file, so the removal is applied to `stored`
    // here.
    stored.erase("highest-score-0-1562.sim");

    Page reloaded;
    for (const auto& [name, text] : stored) reloaded.store().Put(name, text);
    reloaded.LoadRecords();
    EXPECT_TRUE(reloaded.records().TakeWarnings().empty());
    // After the reload, the fastest win is the other tab's and the highest score, 7025, is this
    // tab's.
    EXPECT_EQ(reloaded.records().records().Get(RecordKind::FastestWin, false)->ticks, 1562u);
    EXPECT_EQ(reloaded.records().records().Get(RecordKind::HighestScore, false)->score, "7025");
}

}  // namespace
}  // namespace hopwick
