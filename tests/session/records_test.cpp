// Personal records: the model, the keeper at a game's end, and the files.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session/Playback.h"
#include "session/RecordFiles.h"
#include "session/RecordKeeper.h"
#include "support/Scenarios.h"

namespace hopwick {
namespace {

constexpr std::int64_t kTick = 15'625'000;  // 64 ticks a second

RunRecord MakeRun(std::uint64_t ticks, std::string score, bool won, bool assisted = false) {
    RunRecord run;
    run.ticks = ticks;
    run.score = std::move(score);
    run.won = won;
    run.assisted = assisted;
    run.date = 1'800'000'000 + static_cast<std::int64_t>(ticks);
    run.file = "run-" + std::to_string(ticks) + ".sim";
    if (won) run.splits = {ticks / 4, ticks / 2, ticks * 3 / 4, ticks};
    return run;
}

// A store in memory that logs what it is asked to do, in order.
class MemoryStore final : public RecordStore {
public:
    std::optional<std::string> ReadIndex(std::string& /*problem*/) override { return index; }
    bool WriteIndex(const std::string& text, std::string& /*problem*/) override {
        log.push_back("index");
        index = text;
        return true;
    }
    std::optional<std::string> ReadRun(const std::string& name, std::string& /*problem*/) override {
        const auto run = runs.find(name);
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

    std::optional<std::string> index;
    std::map<std::string, std::string> runs;
    std::vector<std::string> log;
};

struct Player {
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
            if (std::holds_alternative<sim::Tick>(*input)) session.Advance(ns += kTick);
            else if (const auto* down = std::get_if<sim::KeyDown>(&*input)) session.KeyDown(down->code);
            else if (const auto* up = std::get_if<sim::KeyUp>(&*input)) session.KeyUp(up->code);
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
    EXPECT_TRUE(records.Beats(RecordKind::FastestWin, MakeRun(900, "10", true)));
    EXPECT_FALSE(records.Beats(RecordKind::FastestWin, MakeRun(900, "10", false))) << "only a win is timed";
    records.Set(RecordKind::FastestWin, MakeRun(900, "10", true));
    records.Set(RecordKind::HighestScore, MakeRun(900, "950", false));
    struct Case {
        RecordKind kind;
        RunRecord run;
        bool beats;
    };
    for (const Case& c : {Case{RecordKind::FastestWin, MakeRun(901, "99999", true), false},
                          Case{RecordKind::FastestWin, MakeRun(900, "0", true), false},
                          Case{RecordKind::FastestWin, MakeRun(899, "0", true), true},
                          Case{RecordKind::FastestWin, MakeRun(2000, "0", true, true), true},
                          Case{RecordKind::HighestScore, MakeRun(1, "1000", false), true},
                          Case{RecordKind::HighestScore, MakeRun(1, "949", true), false},
                          Case{RecordKind::HighestScore, MakeRun(1, "950", true), false}}) {
        EXPECT_EQ(records.Beats(c.kind, c.run), c.beats) << c.run.ticks << ' ' << c.run.score;
    }

    RunRecord assisted = MakeRun(3000, "5", true, true);
    assisted.file = "a.sim";
    records.Set(RecordKind::FastestWin, assisted);
    EXPECT_EQ(records.Get(RecordKind::FastestWin, false)->ticks, 900u);
    const std::optional<Records> read = Records::ReadIndex(records.Index());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Index(), records.Index());
    EXPECT_EQ(read->Get(RecordKind::FastestWin, true), assisted);
}

TEST(Records, ADamagedIndexIsNotRead) {
    const std::string good = "hopwick records 1\nfastest-win unassisted 900 10 1800000900 225,450,675,900 won a.sim\n";
    ASSERT_TRUE(Records::ReadIndex(good));
    for (const std::string& bad :
         {std::string("\x7f" "ELF"), std::string("hopwick records 2\n"), good.substr(0, good.size() - 8),
          good + "highest-score unassisted 9 x 1 - lost b.sim\n",
          std::string("hopwick records 1\nfastest-win unassisted 900 10 1 - lost a.sim\n"),
          std::string("hopwick records 1\nfastest-win unassisted 900 10 1 - won ../../etc/passwd.sim\n")}) {
        EXPECT_FALSE(Records::ReadIndex(bad)) << bad;
    }
    // Any blanks part the words, and a record has exactly its eight.
    EXPECT_TRUE(Records::ReadIndex("hopwick records 1\n\nfastest-win\tunassisted  900 10 1 - won a.sim\r\n"));
    EXPECT_FALSE(Records::ReadIndex("hopwick records 1\nfastest-win unassisted 900 10 1 - won a.sim b.sim\n"));
}

// A lost game sets the highest score and no fastest win, in the tick it ends.
TEST(RecordKeeper, AFinishedGameSetsItsRecordsAtOnceAndAReplayNever) {
    MemoryStore store;
    Player player(store);
    player.Play(ScenarioText("replay_lose.sim"));
    ASSERT_TRUE(player.session.game().Ended());
    EXPECT_EQ(player.timer.clock().outcome(), sim::RunOutcome::Lost);
    EXPECT_TRUE(player.timer.View().newRecord) << "while the game-over box is open";
    EXPECT_NE(player.session.Box(), nullptr);
    const std::optional<RunRecord>& score = player.keeper.records().Get(RecordKind::HighestScore, false);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->score, "325");
    EXPECT_FALSE(player.keeper.records().Get(RecordKind::FastestWin, false));
    ASSERT_EQ(store.log.size(), 2u);
    EXPECT_EQ(store.log[1], "index");
    EXPECT_EQ(store.runs.begin()->second, player.session.Recording());

    // The same game watched changes nothing.
    Player watcher(store);
    store.log.clear();
    std::string error;
    ASSERT_TRUE(watcher.session.PlayReplay(ScenarioText("replay_win.sim"), 16, error));
    for (std::int64_t ns = 0; !watcher.session.Ended() && ns < 600LL * 1'000'000'000; ns += kTick) {
        watcher.session.Advance(ns);
    }
    EXPECT_EQ(watcher.timer.clock().outcome(), sim::RunOutcome::Won);
    EXPECT_TRUE(store.log.empty());
    EXPECT_FALSE(watcher.timer.View().newRecord);
}

TEST(RecordKeeper, OnlyAFasterWinReplacesTheRecordAndItsFileGoesLast) {
    MemoryStore store;
    Player player(store);
    player.keeper.Offer(MakeRun(1000, "50", true), "tick 1000\n");
    const std::string first = player.keeper.records().Get(RecordKind::FastestWin, false)->file;
    store.log.clear();
    player.keeper.Offer(MakeRun(1001, "10", true), "tick 1001\n");
    EXPECT_EQ(player.keeper.records().Get(RecordKind::FastestWin, false)->file, first);
    EXPECT_TRUE(store.log.empty());

    player.keeper.Offer(MakeRun(999, "10", true), "tick 999\n");
    const std::string second = player.keeper.records().Get(RecordKind::FastestWin, false)->file;
    EXPECT_EQ(store.log, (std::vector<std::string>{"write " + second, "index", "remove " + first}));
    EXPECT_EQ(store.runs[second], "tick 999\n");
    EXPECT_EQ(*player.keeper.Recording(*player.keeper.records().Get(RecordKind::FastestWin, false)), "tick 999\n");
    // The first run is still the highest score: its file stays.
    EXPECT_EQ(store.runs.count(first), 0u);
    EXPECT_EQ(player.keeper.records().Get(RecordKind::HighestScore, false)->score, "50");
    EXPECT_TRUE(store.runs.contains(player.keeper.records().Get(RecordKind::HighestScore, false)->file));

    // The next game is compared with the new record's splits.
    Player next(store);
    ASSERT_TRUE(next.keeper.records().Get(RecordKind::FastestWin, false));
    EXPECT_EQ(next.keeper.records().Get(RecordKind::FastestWin, false)->splits, MakeRun(999, "", true).splits);
}

// The window and the page load the records after their first game has
// begun, before its first tick: that game races the fastest win already.
TEST(RecordKeeper, TheFastestWinIsTheGhostFromTheFirstGameOn) {
    MemoryStore store;
    {
        Player first(store);
        first.keeper.Offer(MakeRun(2000, "1", true), "keydown 39\ntick 2000\n");
    }
    Session session;
    RunTimer timer;
    RecordKeeper keeper(session, timer);
    Ghost ghost(session);
    session.AddFeature(timer);
    session.AddFeature(keeper);
    session.AddFeature(ghost);
    keeper.FeedGhost(ghost);
    keeper.Load(store);
    session.SetHeld(Hold::Hidden, false);
    for (std::int64_t ns = 0; session.tickCount() < 20; ns += kTick) session.Advance(ns);
    ASSERT_NE(ghost.Shown(), nullptr);
    EXPECT_GT(ghost.Shown()->scene.Tovik.Left, session.game().scene.Tovik.Left + 500);
}

class RecordFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("hopwick-records-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream file(folder / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path folder;
};

TEST_F(RecordFilesTest, RecordsSurviveTheProgramAndTheFolderHoldsNothingElse) {
    {
        RecordFiles files(folder / "hopwick");
        Player player(files);
        player.keeper.Offer(MakeRun(1000, "50", true), "tick 1000\n");
        player.keeper.Offer(MakeRun(900, "60", true), "tick 900\n");
        EXPECT_TRUE(player.keeper.TakeWarnings().empty());
    }
    RecordFiles files(folder / "hopwick");
    Player player(files);
    EXPECT_TRUE(player.keeper.TakeWarnings().empty());
    const std::optional<RunRecord>& best = player.keeper.records().Get(RecordKind::FastestWin, false);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->ticks, 900u);
    EXPECT_EQ(*player.keeper.Recording(*best), "tick 900\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "hopwick")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fastest-win-1800000900-900.sim", "highest-score-1800000900-900.sim",
                                               "records.index"}));
}

TEST_F(RecordFilesTest, DamagedFilesAreLeftAsTheyAreAndSaidOnce) {
    RecordFiles files(folder);
    // A damaged index: skipped, said once, and never written over.
    WriteFile("records.index", "hopwick records 1\ngarbage\n");
    {
        Player player(files);
        player.keeper.Offer(MakeRun(1000, "50", true), "tick 1000\n");
        player.keeper.Offer(MakeRun(900, "50", true), "tick 900\n");
        EXPECT_EQ(player.keeper.TakeWarnings().size(), 1u);
        EXPECT_TRUE(player.keeper.records().Get(RecordKind::FastestWin, false)) << "kept while the program runs";
        EXPECT_EQ(ReadFile("records.index"), "hopwick records 1\ngarbage\n");
    }
    // A damaged run: its record is skipped, the file stays, the rest is read.
    std::filesystem::remove(folder / "records.index");
    {
        Player player(files);
        player.keeper.Offer(MakeRun(1000, "50", true), "tick 1000\n");
    }
    const std::string run = "fastest-win-1800001000-1000.sim";
    WriteFile(run, "tick 10\njump\n");
    Player player(files);
    const std::vector<std::string> warnings = player.keeper.TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(run), std::string::npos);
    EXPECT_FALSE(player.keeper.records().Get(RecordKind::FastestWin, false));
    EXPECT_TRUE(player.keeper.records().Get(RecordKind::HighestScore, false));
    EXPECT_EQ(ReadFile(run), "tick 10\njump\n");
}

// Root writes through permissions, so the read-only folder is tried as
// nobody, in a child process.
TEST_F(RecordFilesTest, AReadOnlyFolderKeepsTheRecordForTheSessionAndSaysWhy) {
    RecordFiles files(folder);
    {
        Player player(files);
        player.keeper.Offer(MakeRun(1000, "50", true), "tick 1000\n");
    }
    const std::string index = ReadFile("records.index");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    if (::geteuid() != 0) std::filesystem::permissions(folder, std::filesystem::perms::owner_write,
                                                        std::filesystem::perm_options::remove);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        Player player(files);
        if (!player.keeper.TakeWarnings().empty()) ::_exit(4);
        player.keeper.Offer(MakeRun(900, "60", true), "tick 900\n");
        const bool kept = player.keeper.records().Get(RecordKind::FastestWin, false)->ticks == 900;
        const bool said = player.keeper.TakeWarnings().size() == 1;
        ::_exit(kept && said ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become nobody here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFile("records.index"), index);
}

}  // namespace
}  // namespace hopwick
