#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The verifier's one line about a run, read back: what the board ranks by.
namespace hopwick::board {

struct LineFacts {
    std::string outcome;  // win, loss, ...
    std::int64_t ticks = 0;
    std::vector<std::int64_t> splits;
    std::string score;
    std::vector<std::string> claims;
    int rules = 0;
};

// nullopt for a line that is not the verifier's.
std::optional<LineFacts> ReadLine(std::string_view line);

// Each run is in exactly one category, from what its line claims.
std::string CategoryOf(const LineFacts& facts);
bool IsCategory(std::string_view name);

// The line without its rules= field: two verifications under different
// rules agree when these are equal.
std::string WithoutRules(std::string_view line);

// The ticks of each level a won run played, from the splits (level n runs
// from the split before it to its own).
std::vector<std::int64_t> LevelTicks(const LineFacts& facts);

inline constexpr int kLevels = 4;

// Splits as the stores keep them: "332,690,1048,1562", empty for none.
std::string JoinSplits(const std::vector<std::int64_t>& splits);
std::vector<std::int64_t> ReadSplits(std::string_view text);

}  // namespace hopwick::board
