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
#include "web/Page.h"
#include "support/Scenarios.h"
#include "support/SimulatorRun.h"

namespace hopwick {
namespace {

// A tick lasts 15.625 ms.
constexpr double kTickMs = 15.625;

// Standard-layout pad buttons.
constexpr std::uint32_t kSouthButton = 1u << 0;
constexpr std::uint32_t kDpadRight = 1u << 15;

class PageTest : public ::testing::Test {
protected:
    PageTest() { session().SetFocus(true); }
    Session& session() { return page.session(); }
    std::int16_t XSpeed() const { return page.game().XSpeed; }

    Page page;
};

TEST_F(PageTest, TicksComeOnThePagesClock) {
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
    EXPECT_EQ(XSpeed(), 50) << "a finger still holds Right";
    page.SetTouch(0);
    EXPECT_EQ(XSpeed(), 0);

    page.SetPad(1, 0, 0.9);  // the stick, past its dead zone
    EXPECT_EQ(XSpeed(), 50);
    page.SetPad(1, 0, 0.2);
    EXPECT_EQ(XSpeed(), 0);

    page.SetTouch(kTouchJump);
    EXPECT_EQ(page.game().YSpeed, -50);
    page.SetTouch(0);
    page.SetPad(2, kSouthButton, 0);
    EXPECT_EQ(page.game().YSpeed, -50);
}

TEST_F(PageTest, AnOpenMenuOrAHiddenPageHoldsTheGame) {
    page.controller().ChangeSetting("pause-on-focus-loss", "no");  // else hidden, it pauses
    page.Advance(0);
    page.SetTouch(kTouchRight);
    page.SetMenuOpen(true);
    EXPECT_EQ(XSpeed(), 0) << "the menu took the input";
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
    EXPECT_FALSE(page.PlayReplay("tick 2\nkeydown 39\njump\n"));
    EXPECT_FALSE(session().Replaying());
    ASSERT_NE(session().Box(), nullptr);
    EXPECT_EQ(session().Box()->title, "Replay");
    EXPECT_EQ(session().Box()->text + "\n", RunSimulator("tick 2\nkeydown 39\njump\n").err)
        << "the simulator's own error";
    session().CloseBox();
    EXPECT_EQ(page.Advance(1000), 1) << "the game goes on";
}

TEST_F(PageTest, AReplayTooLargeToBeASessionIsRefusedWithABox) {
    page.Advance(0);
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
    EXPECT_EQ(session().tickCount(), 1u) << "the game as it was";
}

// The page's sound: each step's cues once, as the desktop's mixer gets them,
// the tune for the level, the holds, and silence after the end jingle.
constexpr std::uint32_t CueBit(audio::Cue cue) { return 1u << static_cast<unsigned>(cue); }

TEST_F(PageTest, SoundGivesEachCueOnceWithTheTuneAndTheHolds) {
    PageSound& sound = page.sound();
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
    sound.TakeSilence();
    ASSERT_TRUE(page.PlayReplay(script));
    EXPECT_TRUE(sound.TakeSilence()) << "the replay's game silences the last";
    std::uint32_t heard = 0;
    std::optional<audio::Tune> castle;
    for (double ms = 0; !page.game().Ended() && ms < 600'000; ms += kTickMs) {
        page.Advance(ms);
        heard = sound.TakeCues();
        if (sound.tune() == audio::Tune::Castle) castle = sound.tune();
        if (!page.game().Ended()) {
            EXPECT_FALSE(sound.TakeSilence()) << ms;
        }
    }
    ASSERT_TRUE(page.game().Ended());
    EXPECT_EQ(heard, CueBit(audio::Cue::GameWon)) << "the jingle alone";
    EXPECT_TRUE(sound.TakeSilence()) << "what played stops for it";
    EXPECT_FALSE(sound.held()) << "it plays through the box that holds the game";
    EXPECT_TRUE(castle) << "the dark levels' tune";
    EXPECT_EQ(sound.tune(), std::nullopt) << "no music after the end";
    session().NewGame();
    EXPECT_TRUE(sound.TakeSilence());
    EXPECT_EQ(sound.tune(), audio::Tune::Outdoor);
}

TEST(PageSoundSamples, AreTheSoundBanksEffectsThenTunes) {
    PageSound sound;
    EXPECT_EQ(sound.Sound(0), audio::Render(audio::SoundOf(audio::Cue::Jump)));
    EXPECT_EQ(sound.Sound(PageSound::kTuneSamples + 1), audio::RenderScore(audio::ScoreOf(audio::Tune::Castle)));
    EXPECT_TRUE(sound.Sound(PageSound::kSoundCount).empty());
}

}  // namespace
}  // namespace hopwick

namespace hopwick {
namespace {

// The browser's storage gets a new record's run, then the index naming it,
// and only then loses the run it replaced; what it held comes back.
TEST(PageRecords, StorageChangesComeInTheSafeOrderAndLoadBack) {
    Page page;
    page.LoadRecords();
    RunRecord run;
    run.ticks = 3000;
    run.score = "100";
    run.won = true;
    page.records().Offer(run, "tick 3000\n");
    run.ticks = 2500;
    run.score = "50";
    page.records().Offer(run, "tick 2500\n");
    std::vector<std::string> changes;
    std::map<std::string, std::string> stored;
    while (std::optional<PageStore::Change> change = page.store().TakeChange()) {
        changes.push_back((change->remove ? "-" : "+") + change->name);
        if (change->remove) stored.erase(change->name);
        else stored[change->name] = change->text;
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"+fastest-win-0-3000.sim", "+highest-score-0-3000.sim",
                                                  "+records.index", "+fastest-win-0-2500.sim", "+records.index",
                                                  "-fastest-win-0-3000.sim"}));

    Page reloaded;
    for (const auto& [name, text] : stored) reloaded.store().Put(name, text);
    reloaded.LoadRecords();
    EXPECT_TRUE(reloaded.records().TakeWarnings().empty());
    EXPECT_EQ(reloaded.records().records().Get(RecordKind::FastestWin, false)->ticks, 2500u);
    EXPECT_EQ(reloaded.records().records().Get(RecordKind::HighestScore, false)->score, "100");
}

}  // namespace
}  // namespace hopwick
