#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "script/Verify.h"
#include "support/Scenarios.h"

// A verified line names the rules it was verified under (kRules), so that a
// board compares lines of the same rules only. This pins the lines of a fixed
// set of runs to the rules number.
namespace hopwick::sim {
namespace {

// Every rules number with the digest of the lines below under it. A row is
// never edited: when a change of the core changes a line, raise kRules in
// script/Verify.h and add a row with the new digest, which the failure
// prints.
struct RulesRow {
    int rules;
    std::uint64_t digest;
};
constexpr std::array kRulesHistory = {
    RulesRow{1, 0x47445f20f96c38dbULL},
};

struct NamedScript {
    std::string name;
    std::string text;
};

// Keys, time and the window's place at random, as many players' hands: a
// fixed generator, so the same scripts on every machine.
std::string RandomInputs(std::uint64_t seed, int inputs) {
    std::mt19937_64 random(seed);
    constexpr std::array kKeys = {37, 38, 39, 32};
    std::string script;
    for (int i = 0; i < inputs; ++i) {
        const std::uint64_t pick = random();
        const int key = kKeys[pick % kKeys.size()];
        switch (pick / 8 % 8) {
            case 0:
            case 1:
            case 2: script += "keydown " + std::to_string(key) + "\n"; break;
            case 3:
            case 4: script += "keyup " + std::to_string(key) + "\n"; break;
            case 5: script += "set Form1.Top " + std::to_string(static_cast<int>(pick / 64 % 801) * 15) + "\n"; break;
            case 6: script += "call mnuAbout_Click\n"; break;
            default: break;
        }
        script += "tick " + std::to_string(1 + random() % 24) + "\n";
    }
    return script;
}

// The first lines of the winning replay, to start later levels from.
std::string WinningReplayLines(int lines) {
    const std::string whole = ScenarioText("replay_win.sim");
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i) end = whole.find('\n', end) + 1;
    return whole.substr(0, end);
}

std::vector<NamedScript> PinnedScripts() {
    return {
        {"replay_win.sim", ScenarioText("replay_win.sim")},
        {"replay_lose.sim", ScenarioText("replay_lose.sim")},
        {"bot_win.sim", ScenarioText("bot_win.sim")},
        {"random 1", RandomInputs(1, 120)},
        {"random 2", RandomInputs(2, 200)},
        {"random 3 from level 1-2", WinningReplayLines(34) + RandomInputs(3, 120)},
        {"random 4 from level 1-3", WinningReplayLines(61) + RandomInputs(4, 120)},
        {"random 5 from level 1-4", WinningReplayLines(89) + RandomInputs(5, 120)},
    };
}

std::string WithoutRules(const std::string& line) { return line.substr(0, line.rfind(" rules=")); }

TEST(Rules, AreRaisedWhenALineChanges) {
    std::string lines;
    for (const NamedScript& script : PinnedScripts()) {
        const Verdict verdict = Verify(script.text);
        lines += script.name + ": " + (verdict.run ? WithoutRules(VerifyLine(*verdict.run)) : verdict.error) + "\n";
    }
    const std::uint64_t digest = Fnv1a64(lines);
    std::array<char, 32> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%016llxULL", static_cast<unsigned long long>(digest));

    const RulesRow& latest = kRulesHistory.back();
    EXPECT_EQ(latest.rules, kRules) << "kRules is " << kRules << ": add its row {" << kRules << ", " << hex.data()
                                    << "} to kRulesHistory";
    EXPECT_EQ(latest.digest, digest) << "The lines of the pinned runs are now:\n"
                                     << lines << "A change of the core changed what a run does: raise kRules to "
                                     << kRules + 1 << " in script/Verify.h and add the row {" << kRules + 1 << ", "
                                     << hex.data() << "} to kRulesHistory.";
    for (std::size_t i = 1; i < kRulesHistory.size(); ++i) {
        EXPECT_LT(kRulesHistory[i - 1].rules, kRulesHistory[i].rules) << "rows in the order of their rules";
    }
}

}  // namespace
}  // namespace hopwick::sim
