// The board's small pieces: names, run identities, the verifier's line and
// the rate limit.
#include <gtest/gtest.h>

#include "board/Identity.h"
#include "board/Line.h"
#include "board/Names.h"
#include "board/RateLimit.h"

namespace hopwick::board {
namespace {

// Each row gives a name as typed, the form CheckName should show and the key it should compare by;
// an empty shown form means refusal. "Jose" plus a combining acute is shown as the single NFC code
// point, and "Straße" keeps its ß when shown but keys to "strasse", the same key as "STRASSE".
// Twenty-four letters pass and twenty-five are refused.
TEST(Names, AreCheckedInNfcAndOneUnderCaseFolding) {
    const struct {
        std::string given;
        std::string shown;  // empty: refused
        std::string key;
    } cases[] = {
        {"Ann", "Ann", "ann"},
        {"ann lee-2_x.y", "ann lee-2_x.y", "ann lee-2_x.y"},
        {"Stra\xc3\x9f" "e", "Stra\xc3\x9f" "e", "strasse"},
        {"STRASSE", "STRASSE", "strasse"},
        {"Jose\xcc\x81", "Jos\xc3\xa9", "jos\xc3\xa9"},  // e + combining acute: one code point in NFC
        {"\xd0\x90\xd0\xbd\xd1\x8f", "\xd0\x90\xd0\xbd\xd1\x8f", "\xd0\xb0\xd0\xbd\xd1\x8f"},
        {std::string(24, 'a'), std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'a'), "", ""},
        {"", "", ""},
        {" ann", "", ""},
        {"ann ", "", ""},
        {"an  n", "", ""},
        {"an\tn", "", ""},
        {"a\xe2\x80\x8b" "b", "", ""},  // zero-width space
        {"a\xe2\x80\xae" "b", "", ""},  // right-to-left override
        {"<img src=x onerror=alert(1)>", "", ""},
        {"\xff", "", ""},
        {"a!", "", ""},
    };
    for (const auto& c : cases) {
        std::string problem;
        // On refusal the reason lands in problem; on success it is only printed if a later check
        // fails.
        const std::optional<Name> name = CheckName(c.given, problem);
        if (c.shown.empty()) {
            EXPECT_FALSE(name) << c.given;
            EXPECT_FALSE(problem.empty());
            continue;
        }
        ASSERT_TRUE(name) << c.given << ": " << problem;
        EXPECT_EQ(name->shown, c.shown);
        EXPECT_EQ(name->key, c.key);
    }
}

// Comment lines, blank lines, CR line ends, leading and doubled spaces and the way ticks are split
// all leave the identity alone. For example, tick 20 then tick 5 counts as tick 25, a bare "tick"
// adds one (24 + 1 + 0 = 25), and a last line without a newline still counts.
TEST(RunIdentity, IsTheInputsAlone) {
    const std::string run = "keydown 39\ntick 25\nkeydown 38\ntick 60\n";
    for (const std::string& same : {
             std::string("# recorded by someone\nkeydown 39\n\ntick 25\nkeydown 38\ntick 60\n"),
             std::string("keydown 39\r\ntick 20\r\ntick 5\r\nkeydown  38\ntick 30\ntick 30"),
             std::string("  keydown 39\ntick 24\ntick\n# a pause\ntick 0\nkeydown 38\ntick 60\n"),
         }) {
        EXPECT_EQ(RunIdentity(same), RunIdentity(run)) << same;
    }
    // One more tick, or a key going up instead of down, gives a different run.
    EXPECT_NE(RunIdentity("keydown 39\ntick 25\nkeydown 38\ntick 61\n"), RunIdentity(run));
    EXPECT_NE(RunIdentity("keydown 39\ntick 25\nkeyup 38\ntick 60\n"), RunIdentity(run));
    // The largest 64-bit tick count comes through unchanged, and the tick 1 after it is kept as
    // its own line rather than summed past that value.
    EXPECT_EQ(NormalisedInputs("tick 18446744073709551615\ntick 1\n"), "tick 18446744073709551615\ntick 1\n");
}

// NewToken gives 64 characters and differs from call to call; SameHash matches only hashes that
// are equal in full, so an empty one matches nothing.
TEST(Tokens, CompareWholeHashes) {
    const std::string token = NewToken();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_NE(token, NewToken());
    EXPECT_TRUE(SameHash(Sha256Hex(token), Sha256Hex(token)));
    EXPECT_FALSE(SameHash(Sha256Hex(token), Sha256Hex(token + "x")));
    EXPECT_FALSE(SameHash(Sha256Hex(token), ""));
}

// LevelTicks turns the running splits into each level's own ticks: 538, 950−538=412, 1333−950=383,
// 2368−1333=1035. With both claims the category is tool-assisted, with "assisted" alone it is
// assisted, and with "-" it is unassisted.
TEST(VerifierLine, GivesTheCategoryTheLevelsAndTheRules) {
    const std::optional<LineFacts> facts =
        ReadLine("won ticks=2368 splits=538,950,1333,2368 score=7025 lives=3 claims=assisted,tool-assisted "
                 "dump=6dbe298733912873 rules=3\n");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->outcome, "won");
    EXPECT_EQ(facts->ticks, 2368);
    EXPECT_EQ(facts->rules, 3);
    EXPECT_EQ(CategoryOf(*facts), "tool-assisted");
    EXPECT_EQ(LevelTicks(*facts), (std::vector<std::int64_t>{538, 412, 383, 1035}));
    EXPECT_EQ(CategoryOf(*ReadLine("lost ticks=5 splits=- score=0 lives=0 claims=assisted dump=0 rules=1")), "assisted");
    EXPECT_EQ(CategoryOf(*ReadLine("won ticks=5 splits=- score=0 lives=0 claims=- dump=0 rules=1")), "unassisted");
    // Lines that differ only in their rules field compare equal once it is dropped.
    EXPECT_EQ(WithoutRules("won ticks=5 dump=0 rules=1"), WithoutRules("won ticks=5 dump=0 rules=2"));
    EXPECT_FALSE(ReadLine("hopwick-sim: line 1: nonsense"));
    EXPECT_FALSE(ReadLine("won ticks=x"));
}

// A limit of 10 a minute lets ten takes through at once, then answers in seconds: one more comes
// back every 60/10 = 6 s, so the wait is 6, and 3 after three seconds. Each key has its own count,
// and a limit of 0 never refuses.
TEST(RateLimit, TakesAMinutesWorthThenSaysHowLongToWait) {
    RateLimit limit(10);
    const auto start = RateLimit::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(limit.Take("a", start));
    EXPECT_EQ(limit.Take("a", start), 6);
    EXPECT_FALSE(limit.Take("b", start));
    EXPECT_EQ(limit.Take("a", start + std::chrono::seconds(3)), 3);
    EXPECT_FALSE(limit.Take("a", start + std::chrono::seconds(6)));
    RateLimit none(0);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(none.Take("a", start));
}

}  // namespace
}  // namespace hopwick::board
