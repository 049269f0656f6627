// Personal records: the model, the keeper at a game's end, and the files.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/Verify.h"
#include "session/Playback.h"
#include "app/RecordFiles.h"
#include "session/RecordKeeper.h"
#include "support/Scenarios.h"

namespace hopwick {
namespace {

// One second's 1,000,000,000 nanoseconds divided by 64 gives 15,625,000. Player::Play and the
// watcher loop move the session clock by this much for each tick.
constexpr std::int64_t kTick = 15'625'000;  // 64 ticks a second

// Builds a run whose fields agree with each other. The date and the file name are both derived
// from ticks, so runs with different times never share a date or a file. A win gets four splits
// that end at its total: 900 ticks gives 225,450,675,900, the same splits that the good line in
// AnIndexIsReadLineByLine carries.
RunRecord MakeRun(std::uint64_t ticks, std::string score, bool won, bool assisted = false) {
    RunRecord run;
    run.ticks = ticks;
    run.score = std::move(score);
    run.won = won;
    run.assisted = assisted;
    run.date = 1'800'000'000 + static_cast<std::int64_t>(ticks);
    run.file = "run-" + std::to_string(ticks) + ".sim";
    // Only a win gets splits; a lost run keeps an empty list.
    if (won) run.splits = {ticks / 4, ticks / 2, ticks * 3 / 4, ticks};
    return run;
}

// A game as it ends and is offered: the run the game timed and its
// recording. A checked-in run, or a few keys.
struct Ended {
    // The timed run as the keeper is offered it; script is the recording that proves it.
    RunRecord run;
    std::string script;
};
// Takes the run's values from sim::Verify instead of the caller, so the offered run carries the
// ticks, score, splits, outcome and assisted claim that the recording proves.
Ended Played(const std::string& script) {
    const sim::Verdict verdict = sim::Verify(script);
    EXPECT_TRUE(verdict.run) << verdict.error;
    // The script is kept even when verification fails, and the run is then left
    // default-constructed.
    Ended ended{{}, script};
    if (!verdict.run) return ended;
    ended.run.ticks = verdict.run->ticks;
    ended.run.score = verdict.run->score;
    ended.run.splits = verdict.run->splits;
    ended.run.won = verdict.run->outcome == sim::RunOutcome::Won;
    ended.run.assisted = verdict.run->claims.assisted;
    // Uses the same date rule as MakeRun. For example, 1562 ticks gives 1800001562, which is why
    // the record file is later expected to be named fastest-win-1800001562-1562.sim.
    ended.run.date = 1'800'000'000 + static_cast<std::int64_t>(ended.run.ticks);
    return ended;
}
Ended BotWin() { return Played(ScenarioText("bot_win.sim")); }        // won in 1562 ticks, 150 points
Ended ReplayWin() { return Played(ScenarioText("replay_win.sim")); }  // won in 2368 ticks, 7025 points
Ended ReplayLose() { return Played(ScenarioText("replay_lose.sim")); }  // lost, 325 points
Ended NoPointLoss() { return Played("keydown 39\ntick 660\n"); }       // lost at once, 0 points

// A store in memory that logs what it is asked to do, in order.
class MemoryStore final : public RecordStore {
public:
    // The optional is returned as it is, so a store with no index reads as nullopt, the way a
    // first start does.
    std::optional<std::string> ReadIndex(std::string& /*problem*/) override { return index; }
    bool WriteIndex(const std::string& text, std::string& /*problem*/) override {
        log.push_back("index");
        index = text;
        return true;
    }
    std::optional<std::string> ReadRun(const std::string& name, std::string& /*problem*/) override {
        const auto run = runs.find(name);
        // A name that was never written reads as nullopt, like a missing file.
        return run == runs.end() ? std::nullopt : std::optional(run->second);
    }
    bool WriteRun(const std::string& name, const std::string& script, std::string& /*problem*/) override {
        log.push_back("write " + name);
        runs[name] = script;
        return true;
    }
    void RemoveRun(const std::string& name) override {
        log.push_back("remove " + name);
        runs.erase(name);
    }
    // Moves the index text into runs under the name it returns, then clears the index. It
    // dereferences index, so it is only meant for a store whose index is present. RunNames skips
    // the returned name because it has no .sim ending.
    std::optional<std::string> SetIndexAside(std::string& /*problem*/) override {
        runs["records.index.damaged"] = *index;
        index.reset();
        return "records.index.damaged";
    }
    // Only names ending in .sim count as runs, so an index set aside in the same map is never
    // offered as a run.
    std::vector<std::string> RunNames() override {
        std::vector<std::string> names;
        for (const auto& [name, text] : runs) {
            if (name.ends_with(".sim")) names.push_back(name);
        }
        return names;
    }
    // Locking always succeeds here, so merging is tested without contention; RecordFilesTest
    // exercises the folder's real lock.
    bool Lock(std::string& /*problem*/) override { return true; }
    void Unlock() override {}

    std::optional<std::string> index;
    std::map<std::string, std::string> runs;
    // Records the write, index and remove calls in the order they were made; tests clear it so
    // they can look at a single step.
    std::vector<std::string> log;
};

struct Player {
    // Members are built in declaration order, so session and timer exist before keeper's
    // constructor takes them. The timer is added as a feature before the keeper, and the store is
    // loaded before any tick. The session is then focused and not held hidden, as for a window the
    // player is looking at.
    explicit Player(RecordStore& store) : keeper(session, timer) {
        session.AddFeature(timer);
        session.AddFeature(keeper);
        keeper.Load(store);
        session.SetFocus(true);
        session.SetHeld(Hold::Hidden, false);
    }

    // Plays a script's keys and ticks as a player would, one tick a frame.
    void Play(const std::string& script) {
        std::string error;
        std::optional<sim::Playback> playback = sim::Playback::Read(script, error);
        ASSERT_TRUE(playback) << error;
        while (std::optional<sim::Input> input = playback->Next()) {
            // ns is increased before the call, so the first tick lands at kTick rather than at
            // zero, and each later tick is one kTick further on.
            if (std::holds_alternative<sim::Tick>(*input)) session.Advance(ns += kTick);
            else if (const auto* down = std::get_if<sim::KeyDown>(&*input)) session.KeyDown(down->code);
            else if (const auto* up = std::get_if<sim::KeyUp>(&*input)) session.KeyUp(up->code);
            // Stopping here means no input is given after the end, just as a window delivers
            // nothing more.
            if (session.game().Ended()) break;
        }
    }

    Session session;
    RunTimer timer;
    RecordKeeper keeper;
    std::int64_t ns = 0;
};

TEST(Records, TheFastestWinCountsAndTheHighestScoreIsListedAssistedApart) {
    Records records;
    // With no record yet set, any win beats the fastest win.
    EXPECT_TRUE(records.Beats(RecordKind::FastestWin, MakeRun(900, "10", true)));
    EXPECT_FALSE(records.Beats(RecordKind::FastestWin, MakeRun(900, "10", false))) << "only a win is timed";
    // A score of "0" never makes a record, even when no record exists yet.
    EXPECT_FALSE(records.Beats(RecordKind::HighestScore, MakeRun(900, "0", false))) << "no points, no record";
    records.Set(RecordKind::FastestWin, MakeRun(900, "10", true));
    records.Set(RecordKind::HighestScore, MakeRun(900, "950", false));
    struct Case {
        RecordKind kind;
        RunRecord run;
        bool beats;
    };
    // Each case is checked against a 900-tick win and a 950-point score. For the fastest win, one
    // tick slower or an equal time does not beat, so a tie keeps the old record, while one tick
    // faster does. An assisted 2000-tick win beats because assisted records are kept apart and
    // none is set yet. For the highest score, 1000 beats 950, while 949 and an equal 950 do not,
    // and an assisted 0 never does.
    for (const Case& c : {Case{RecordKind::FastestWin, MakeRun(901, "99999", true), false},
                          Case{RecordKind::FastestWin, MakeRun(900, "0", true), false},
                          Case{RecordKind::FastestWin, MakeRun(899, "0", true), true},
                          Case{RecordKind::FastestWin, MakeRun(2000, "0", true, true), true},
                          Case{RecordKind::HighestScore, MakeRun(1, "1000", false), true},
                          Case{RecordKind::HighestScore, MakeRun(1, "949", true), false},
                          Case{RecordKind::HighestScore, MakeRun(1, "950", true), false},
                          Case{RecordKind::HighestScore, MakeRun(1, "0", true, true), false}}) {
        EXPECT_EQ(records.Beats(c.kind, c.run), c.beats) << c.run.ticks << ' ' << c.run.score;
    }

    RunRecord assisted = MakeRun(3000, "5", true, true);
    assisted.file = "a.sim";
    records.Set(RecordKind::FastestWin, assisted);
    // A line set aside is stored only as text, apart from the records, so it cannot change what
    // Get returns.
    records.SetAside("fastest-win unassisted 1 999999 1 - won forged.sim");
    // Setting the assisted win left the unassisted one untouched.
    EXPECT_EQ(records.Get(RecordKind::FastestWin, false)->ticks, 900u);
    const std::optional<std::vector<IndexLine>> read = ReadIndex(records.Index());
    ASSERT_TRUE(read);
    // The index is expected to hold four lines: the two fastest wins, the highest score, and the
    // set-aside line. The assisted win comes second and the set-aside line comes last.
    ASSERT_EQ(read->size(), 4u);
    EXPECT_EQ(read->at(1).kind, RecordKind::FastestWin);
    EXPECT_EQ(read->at(1).run, assisted);
    EXPECT_EQ(read->at(3).text, "fastest-win unassisted 1 999999 1 - won forged.sim") << "kept as it was";
}

// No index at all is nothing to read; a damaged line is damaged alone.
TEST(Records, AnIndexIsReadLineByLine) {
    const std::string good = "fastest-win unassisted 900 10 1800000900 225,450,675,900 won a.sim";
    // Each of these reads as no index at all: empty text, text that does not start with the
    // header, a header with another version number, and a header cut short.
    for (const std::string& none : {std::string(), std::string("\x7f" "ELF"), std::string("hopwick records 2\n"),
                                    std::string("hopwick rec")}) {
        EXPECT_FALSE(ReadIndex(none)) << none;
    }
    // Each line is damaged in its own way: the good line cut short, a score that is not a number,
    // a fastest win that was lost, a file name that climbs out of the folder, and one file name
    // too many.
    const std::vector<std::string> bad = {
        good.substr(0, good.size() - 8),
        "highest-score unassisted 9 x 1 - lost b.sim",
        "fastest-win unassisted 900 10 1 - lost a.sim",
        "fastest-win unassisted 900 10 1 - won ../../etc/passwd.sim",
        "fastest-win unassisted 900 10 1 - won a.sim b.sim",
    };
    // The blank line and the CRLF ending check two things. Blank lines give no entry, so there is
    // one entry per remaining line. The trailing \r is dropped, so the good line's text compares
    // equal to good.
    std::string index = "hopwick records 1\n\n" + good + "\r\n";
    for (const std::string& line : bad) index += line + '\n';
    const std::optional<std::vector<IndexLine>> read = ReadIndex(index);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1 + bad.size());
    EXPECT_EQ(read->at(0).kind, RecordKind::FastestWin);
    EXPECT_EQ(read->at(0).text, good);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        // A damaged line has no kind but keeps its text, so it can be written back exactly as it
        // was.
        EXPECT_FALSE(read->at(i + 1).kind) << bad[i];
        EXPECT_EQ(read->at(i + 1).text, bad[i]);
    }
}

// A lost game sets the highest score and no fastest win, in the tick it
// ends; its recording is a run that verifies.
TEST(RecordKeeper, AFinishedGameSetsItsRecordsAtOnceAndAReplayNever) {
    MemoryStore store;
    Player player(store);
    player.Play(ScenarioText("replay_lose.sim"));
    ASSERT_TRUE(player.session.game().Ended());
    EXPECT_EQ(player.timer.clock().outcome(), sim::RunOutcome::Lost);
    // The new-record mark is already up while the game-over box is showing, and the next check
    // confirms that the box is open.
    EXPECT_TRUE(player.timer.View().newRecord) << "while the game-over box is open";
    EXPECT_NE(player.session.Box(), nullptr);
    const std::optional<RunRecord>& score = player.keeper.records().Get(RecordKind::HighestScore, false);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->score, "325");
    EXPECT_FALSE(player.keeper.records().Get(RecordKind::FastestWin, false));
    // Two store calls: the run file is written first, then the index that names it.
    ASSERT_EQ(store.log.size(), 2u);
    EXPECT_EQ(store.log[1], "index");
    // The single run in the map is the session's own recording.
    EXPECT_EQ(store.runs.begin()->second, player.session.Recording());
    const sim::Verdict verdict = sim::Verify(store.runs.begin()->second);
    ASSERT_TRUE(verdict.run) << verdict.error;
    // Verifying the stored recording gives the record's own time, so the record agrees with what
    // its run proves.
    EXPECT_EQ(verdict.run->ticks, score->ticks);

    // The same game watched changes nothing.
    Player watcher(store);
    store.log.clear();
    std::string error;
    // Starts a replay through the session instead of playing its keys by hand.
    ASSERT_TRUE(watcher.session.PlayReplay(ScenarioText("replay_win.sim"), 16, error));
    // Advances until the replay ends, capped at 600 seconds of clock so that a replay that never
    // ends cannot loop forever.
    for (std::int64_t ns = 0; !watcher.session.Ended() && ns < 600LL * 1'000'000'000; ns += kTick) {
        watcher.session.Advance(ns);
    }
    EXPECT_EQ(watcher.timer.clock().outcome(), sim::RunOutcome::Won);
    // Even a won replay makes no store call and raises no record mark.
    EXPECT_TRUE(store.log.empty());
    EXPECT_FALSE(watcher.timer.View().newRecord);
}

// A first game lost with no points is no record, in the window and the page.
TEST(RecordKeeper, AGameWithoutPointsIsNoRecord) {
    MemoryStore store;
    Player player(store);
    // This script holds one key and waits until the game is lost with 0 points.
    player.Play(NoPointLoss().script);
    ASSERT_EQ(player.timer.clock().outcome(), sim::RunOutcome::Lost);
    EXPECT_FALSE(player.timer.View().newRecord);
    EXPECT_FALSE(player.keeper.setHighestScore());
    EXPECT_TRUE(player.keeper.records().Get(RecordKind::HighestScore, false) == std::nullopt);
    // Nothing at all was written to the store.
    EXPECT_TRUE(store.log.empty());
}

TEST(RecordKeeper, OnlyAFasterWinReplacesTheRecordAndItsFileGoesLast) {
    MemoryStore store;
    Player player(store);
    const Ended slow = ReplayWin();
    const Ended fast = BotWin();
    // slow is the first win offered, so it takes both the fastest win and the highest score.
    player.keeper.Offer(slow.run, slow.script);
    const std::string first = player.keeper.records().Get(RecordKind::FastestWin, false)->file;
    store.log.clear();
    // One tick slower and with fewer points, this run beats neither record, so the store sees no
    // call at all.
    RunRecord slower = slow.run;
    ++slower.ticks;
    slower.score = "10";
    player.keeper.Offer(slower, slow.script);
    EXPECT_EQ(player.keeper.records().Get(RecordKind::FastestWin, false)->file, first);
    EXPECT_TRUE(store.log.empty());

    player.keeper.Offer(fast.run, fast.script);
    const std::string second = player.keeper.records().Get(RecordKind::FastestWin, false)->file;
    // The new run file is written before the index that names it, and the old file is removed only
    // after the index has stopped naming it.
    EXPECT_EQ(store.log, (std::vector<std::string>{"write " + second, "index", "remove " + first}));
    EXPECT_EQ(store.runs[second], fast.script);
    // Recording reads the record's file back from the store.
    EXPECT_EQ(*player.keeper.Recording(*player.keeper.records().Get(RecordKind::FastestWin, false)), fast.script);
    // The first run is still the highest score: its file stays.
    EXPECT_EQ(store.runs.count(first), 0u);
    // The slow run's 7025 points still hold the highest score.
    EXPECT_EQ(player.keeper.records().Get(RecordKind::HighestScore, false)->score, "7025");
    // Whatever file the highest-score record names is still present in the store.
    EXPECT_TRUE(store.runs.contains(player.keeper.records().Get(RecordKind::HighestScore, false)->file));

    // The next game is compared with the new record's splits.
    Player next(store);
    EXPECT_TRUE(next.keeper.TakeWarnings().empty());
    ASSERT_TRUE(next.keeper.records().Get(RecordKind::FastestWin, false));
    EXPECT_EQ(next.keeper.records().Get(RecordKind::FastestWin, false)->splits, fast.run.splits);
}

// What the index says of a record is taken from its run; a run that is no
// such game is set aside with one note, never shown, and kept in the index
// as it was; every other record stays.
TEST(RecordKeeper, ARecordIsWhatItsRunProves) {
    MemoryStore store;
    const std::string bot = ScenarioText("bot_win.sim");
    // Each of these runs, named by the index below, is a different case.
    store.runs["bot.sim"] = bot;
    // The leading "# assisted" line marks an otherwise unchanged replay as assisted.
    store.runs["slowed.sim"] = "# assisted\n" + ScenarioText("replay_win.sim");
    store.runs["forged.sim"] = "call LoadLevel4\nset Boss.Visible false\ntick\n";
    store.runs["lost.sim"] = ScenarioText("replay_lose.sim");
    store.runs["garbage.sim"] = std::string("\x00\xff garbage\n", 11);
    const std::vector<std::string> setAside = {
        "fastest-win unassisted 1 99999 1 1 won forged.sim",
        "fastest-win assisted 100 5 1 1 won lost.sim",
        "highest-score assisted 1 9999 1 - lost garbage.sim",
        "highest-score unassisted 1 9999 1 - lost missing.sim",
        "a line no game wrote",
    };
    // The first two lines name runs that do verify but claim wrong values: 7 ticks, and
    // unassisted.
    store.index = "hopwick records 1\n"
                  "fastest-win unassisted 7 1 1800000000 1,2,3,7 won bot.sim\n"
                  "highest-score unassisted 1 1 1800000000 - won slowed.sim\n";
    for (const std::string& line : setAside) store.index.value() += line + '\n';

    Player player(store);
    const Records& records = player.keeper.records();
    ASSERT_TRUE(records.Get(RecordKind::FastestWin, false));
    // bot_win verifies to 1562 ticks, so the index's 7 is replaced.
    EXPECT_EQ(records.Get(RecordKind::FastestWin, false)->ticks, 1562u) << "the run's time, not the index's";
    EXPECT_EQ(records.Get(RecordKind::FastestWin, false)->splits,
              (std::vector<std::uint64_t>{332, 690, 1048, 1562}));
    EXPECT_EQ(records.Get(RecordKind::FastestWin, false)->score, "150");
    // The run says it was slowed: an assisted record, whatever the index says.
    EXPECT_FALSE(records.Get(RecordKind::HighestScore, false));
    ASSERT_TRUE(records.Get(RecordKind::HighestScore, true));
    EXPECT_EQ(records.Get(RecordKind::HighestScore, true)->score, "7025");
    EXPECT_FALSE(records.Get(RecordKind::FastestWin, true)) << "a lost game is no win";
    // Set-aside lines come back word for word, in index order.
    EXPECT_EQ(records.setAside(), setAside);
    const std::vector<std::string> warnings = player.keeper.TakeWarnings();
    // One warning is expected for each line set aside.
    EXPECT_EQ(warnings.size(), setAside.size()) << ::testing::PrintToString(warnings);
    ASSERT_TRUE(player.keeper.Recording(*records.Get(RecordKind::FastestWin, false)));
    EXPECT_EQ(*player.keeper.Recording(*records.Get(RecordKind::FastestWin, false)), bot);

    // The next record keeps them all in the index: nothing the player had
    // is dropped, and the notes are not said again.
    const Ended lost = ReplayLose();
    // No unassisted highest score exists, because slowed.sim counts as assisted, so the lost run's
    // 325 points become that record.
    player.keeper.Offer(lost.run, lost.script);
    EXPECT_TRUE(player.keeper.setHighestScore());
    // The set-aside lines and the other records' files all reappear in the rewritten index.
    for (const std::string& line : setAside) EXPECT_NE(store.index->find(line + '\n'), std::string::npos) << line;
    EXPECT_NE(store.index->find(" bot.sim\n"), std::string::npos);
    EXPECT_NE(store.index->find(" slowed.sim\n"), std::string::npos);
    EXPECT_TRUE(player.keeper.TakeWarnings().empty());
    // No run file is removed, not even the files of set-aside lines.
    for (const char* file : {"bot.sim", "slowed.sim", "forged.sim", "lost.sim", "garbage.sim"}) {
        EXPECT_TRUE(store.runs.contains(file)) << file;
    }
}

TEST(RecordKeeper, TheFastestWinIsTheGhostFromTheFirstGameOn) {
    MemoryStore store;
    {
        Player first(store);
        const Ended bot = BotWin();
        // The first player stores the bot's win as the fastest win, and it is destroyed at the end
        // of the block, before the sessions below start.
        first.keeper.Offer(bot.run, bot.script);
    }
    // Loaded before the first tick, or once the window shows, some ticks on.
    for (const std::uint64_t loadedAt : {0, 10}) {
        // The session is wired by hand so that a Ghost can be added after the keeper. FeedGhost
        // runs before Load, so the ghost is fed whether the record loads before the first tick or
        // later.
        Session session;
        RunTimer timer;
        RecordKeeper keeper(session, timer);
        Ghost ghost(session);
        session.AddFeature(timer);
        session.AddFeature(keeper);
        session.AddFeature(ghost);
        keeper.FeedGhost(ghost);
        session.SetHeld(Hold::Hidden, false);
        session.SetFocus(true);
        std::int64_t ns = 0;
        // Runs ticks until loadedAt is reached before the keeper loads; with 0, no tick runs
        // first.
        for (; session.tickCount() < loadedAt; ns += kTick) session.Advance(ns);
        keeper.Load(store);
        for (; session.tickCount() < 30; ns += kTick) session.Advance(ns);
        ASSERT_NE(ghost.Shown(), nullptr) << loadedAt;
        // No keys are pressed, while the ghost follows the bot's win; by tick 30 the ghost's Tovik
        // is expected to be more than 500 further right.
        EXPECT_GT(ghost.Shown()->scene.Tovik.Left, session.game().scene.Tovik.Left + 500) << loadedAt;
    }
}

class RecordFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test name, so concurrent processes and
        // tests never share a folder.
        folder = std::filesystem::temp_directory_path() /
                 ("hopwick-records-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears any folder left over from an interrupted run before creating a fresh one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void WriteFile(const std::string& name, const std::string& text) {
        // Binary mode writes the text byte for byte, with no line-ending translation.
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream file(folder / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Sorting makes the comparisons independent of directory order.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

TEST_F(RecordFilesTest, RecordsSurviveTheProgramAndTheFolderHoldsNothingElse) {
    const Ended slow = ReplayWin();
    const Ended fast = BotWin();
    std::string firstIndex;
    {
        RecordFiles files(folder);
        Player player(files);
        player.keeper.Offer(slow.run, slow.script);
        // Captured between the two offers so it can be compared with the backup.
        firstIndex = ReadFile("records.index");
        player.keeper.Offer(fast.run, fast.script);
        EXPECT_TRUE(player.keeper.TakeWarnings().empty());
    }
    RecordFiles files(folder);
    Player player(files);
    EXPECT_TRUE(player.keeper.TakeWarnings().empty());
    const std::optional<RunRecord>& best = player.keeper.records().Get(RecordKind::FastestWin, false);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->ticks, 1562u);
    EXPECT_EQ(*player.keeper.Recording(*best), fast.script);
    // The index it replaced is the backup.
    EXPECT_EQ(ReadFile("records.index.backup"), firstIndex);
    // Exactly four entries remain: two run files named kind-date-ticks, the index, and its backup.
    // For example, 1,800,000,000 plus 2368 gives highest-score-1800002368-2368.sim, the slow run
    // that still holds the score.
    EXPECT_EQ(Names(), (std::vector<std::string>{"fastest-win-1800001562-1562.sim", "highest-score-1800002368-2368.sim",
                                                 "records.index", "records.index.backup"}));
}

// Two games at once: each reads the index again under the folder's lock
// and merges, so neither loses the other's record nor leaves a file alone.
TEST_F(RecordFilesTest, TwoGamesAtOnceKeepEachOthersRecords) {
    // Two RecordFiles on one folder stand in for two programs sharing it.
    RecordFiles firstFiles(folder);
    RecordFiles secondFiles(folder);
    Player first(firstFiles);
    Player second(secondFiles);
    const Ended fast = BotWin();
    const Ended slow = ReplayWin();
    first.keeper.Offer(fast.run, fast.script);
    // This offer comes after the first game has written, so its merge finds the 1562-tick win on
    // disk.
    second.keeper.Offer(slow.run, slow.script);
    EXPECT_TRUE(second.keeper.setHighestScore()) << "7025 beats 150";
    EXPECT_FALSE(second.keeper.setFastestWin()) << "the other game's win is faster";
    EXPECT_EQ(second.keeper.records().Get(RecordKind::FastestWin, false)->ticks, 1562u);
    EXPECT_TRUE(first.keeper.TakeWarnings().empty());
    EXPECT_TRUE(second.keeper.TakeWarnings().empty());

    RecordFiles files(folder);
    Player next(files);
    EXPECT_TRUE(next.keeper.TakeWarnings().empty());
    EXPECT_EQ(next.keeper.records().Get(RecordKind::FastestWin, false)->ticks, 1562u);
    EXPECT_EQ(next.keeper.records().Get(RecordKind::HighestScore, false)->score, "7025");
    // After both games, the same four files remain, and no run file is left without an index line.
    EXPECT_EQ(Names(), (std::vector<std::string>{"fastest-win-1800001562-1562.sim", "highest-score-1800002368-2368.sim",
                                                 "records.index", "records.index.backup"}));

    // The lock is the folder's own, held while a game writes.
    std::string problem;
    ASSERT_TRUE(files.Lock(problem)) << problem;
    // A second descriptor on the folder, whose flock competes with the one files holds.
    const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // While files holds the lock, a non-blocking exclusive lock taken through another descriptor
    // fails.
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    files.Unlock();
    // Once files has unlocked, the same attempt succeeds.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

// An index a power cut left empty, or any other that is no index, is kept
// as it is beside a new one made from the runs that verify.
TEST_F(RecordFilesTest, AnUnusableIndexIsKeptAndMadeAgainFromTheRuns) {
    const Ended fast = BotWin();
    const Ended lost = ReplayLose();
    {
        RecordFiles files(folder);
        Player player(files);
        player.keeper.Offer(fast.run, fast.script);
        player.keeper.Offer(lost.run, lost.script);
    }
    // A run file named like a record that does not verify as a game, so rebuilding must leave it
    // out.
    WriteFile("fastest-win-1-1.sim", "call LoadLevel4\nset Boss.Visible false\ntick\n");
    for (const std::string& damaged : {std::string(), std::string("hopwick rec")}) {
        WriteFile("records.index", damaged);
        // Removes the previous pass's damaged copy so each pass checks its own.
        std::filesystem::remove(folder / "records.index.damaged");
        RecordFiles files(folder);
        Player player(files);
        const std::vector<std::string> warnings = player.keeper.TakeWarnings();
        // Exactly one warning is expected, and it names where the unusable index was kept.
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        EXPECT_NE(warnings[0].find("records.index.damaged"), std::string::npos) << warnings[0];
        EXPECT_EQ(ReadFile("records.index.damaged"), damaged);
        const Records& records = player.keeper.records();
        ASSERT_TRUE(records.Get(RecordKind::FastestWin, false));
        EXPECT_EQ(records.Get(RecordKind::FastestWin, false)->file, "fastest-win-1800001562-1562.sim");
        // The rebuilt record's date matches the one in its file name.
        EXPECT_EQ(records.Get(RecordKind::FastestWin, false)->date, 1800001562);
        EXPECT_EQ(records.Get(RecordKind::HighestScore, false)->score, "325");
    }
    // Kept again from then on, and announced.
    RecordFiles files(folder);
    Player next(files);
    // The rebuilt index was written to disk, so this load has nothing to report.
    EXPECT_TRUE(next.keeper.TakeWarnings().empty());
    EXPECT_EQ(next.keeper.records().Get(RecordKind::HighestScore, false)->score, "325");
    next.Play(ScenarioText("replay_win.sim"));
    // A game actually played that beats 325 raises the new-record mark.
    EXPECT_TRUE(next.timer.View().newRecord);
    EXPECT_EQ(next.keeper.records().Get(RecordKind::HighestScore, false)->score, "7025");
}

// A run file is read only up to a run's largest size: a huge one costs
// nothing and is set aside alone.
TEST_F(RecordFilesTest, ARunFileTooLargeIsSetAsideUnread) {
    const Ended lost = ReplayLose();
    {
        RecordFiles files(folder);
        Player player(files);
        player.keeper.Offer(lost.run, lost.script);
    }
    // Appends a line naming huge.sim to the index that a real game wrote.
    WriteFile("records.index", ReadFile("records.index") +
                                   "fastest-win unassisted 1562 150 1800000000 - won huge.sim\n");
    WriteFile("huge.sim", ScenarioText("bot_win.sim"));
    // Grows the file to 100 MiB, past the size limit the warning is expected to name.
    std::filesystem::resize_file(folder / "huge.sim", 100 * 1024 * 1024);
    RecordFiles files(folder);
    Player player(files);
    const std::vector<std::string> warnings = player.keeper.TakeWarnings();
    // Only the oversized run warns; the lost game's record stays untouched.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("huge.sim"), std::string::npos);
    EXPECT_NE(warnings[0].find("over 4194304 bytes"), std::string::npos) << warnings[0];
    EXPECT_FALSE(player.keeper.records().Get(RecordKind::FastestWin, false));
    EXPECT_EQ(player.keeper.records().Get(RecordKind::HighestScore, false)->score, "325");
}

// Root writes through permissions, so the read-only folder is tried as
// nobody, in a child process.
TEST_F(RecordFilesTest, AReadOnlyFolderKeepsTheRecordForTheSessionAndSaysWhy) {
    RecordFiles files(folder);
    {
        Player player(files);
        const Ended slow = ReplayWin();
        player.keeper.Offer(slow.run, slow.script);
    }
    const std::string index = ReadFile("records.index");
    // The owner first gets full access and others read and exec. A non-root owner then loses
    // write. Root ignores permissions, which is why the child switches ids.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    if (::geteuid() != 0) std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                                        std::filesystem::perm_options::remove);
    // After fork, the child runs on its own copy of files and of the parent's memory.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit code 3 means the ids could not be changed, and the parent skips the test on it.
        // Exit code 4 is warnings at load, 5 a failed check. _exit ends the child without running
        // destructors or atexit handlers.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        Player player(files);
        if (!player.keeper.TakeWarnings().empty()) ::_exit(4);
        const Ended fast = BotWin();
        player.keeper.Offer(fast.run, fast.script);
        // The record is kept in memory for this session even though it cannot be written.
        const bool kept = player.keeper.records().Get(RecordKind::FastestWin, false)->ticks == 1562;
        const bool said = player.keeper.TakeWarnings().size() == 1;
        // A record is announced only once it is written.
        const bool announced = player.timer.View().newRecord || player.keeper.setFastestWin();
        ::_exit(kept && said && !announced ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Owner write is restored before any assertion, so TearDown can still delete the folder.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become nobody here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The index on disk is byte for byte what it was before the child ran.
    EXPECT_EQ(ReadFile("records.index"), index);
}

}  // namespace
}  // namespace hopwick
