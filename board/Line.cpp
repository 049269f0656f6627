/*
 * Parses the verifier's one-line summary, an outcome followed by space-separated key=value fields,
 * into LineFacts, and derives a category and per-level ticks from it. WithoutRules lets two lines
 * be compared apart from their rules= field, and JoinSplits and ReadSplits move splits to and from
 * their comma-separated stored form.
 */
#include "board/Line.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace hopwick::board {

namespace {

// "live": runs the board watched arrive as they were played.
constexpr std::array<std::string_view, 4> kCategories = {"unassisted", "assisted", "tool-assisted", "live"};

// Empty parts are kept: "a,,b" gives "a", "", "b", and "" gives one empty part. An empty field has
// no '=', so ReadLine refuses a line with doubled or trailing spaces.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

template <typename Number>
std::optional<Number> ReadNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading '+' or space, so "+5" and " 5" are refused as well as "5x".
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<LineFacts> ReadLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const std::vector<std::string_view> fields = Split(line, ' ');
    if (fields.size() < 2 || fields[0].empty()) return std::nullopt;
    LineFacts facts;
    facts.outcome = fields[0];
    bool sawTicks = false;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t equals = fields[i].find('=');
        // Every field after the outcome must be key=value; keys not named below are passed over.
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = fields[i].substr(0, equals);
        const std::string_view value = fields[i].substr(equals + 1);
        if (key == "ticks") {
            const auto ticks = ReadNumber<std::int64_t>(value);
            if (!ticks) return std::nullopt;
            facts.ticks = *ticks;
            sawTicks = true;
        } else if (key == "splits") {
            // "-" is the value for no splits. A repeated splits or claims field appends to what
            // came before, while a repeated ticks, score or rules field keeps the last value.
            if (value == "-") continue;
            for (const std::string_view part : Split(value, ',')) {
                const auto split = ReadNumber<std::int64_t>(part);
                if (!split) return std::nullopt;
                facts.splits.push_back(*split);
            }
        } else if (key == "score") {
            facts.score = value;
        } else if (key == "claims") {
            if (value == "-") continue;
            for (const std::string_view part : Split(value, ',')) facts.claims.emplace_back(part);
        } else if (key == "assisted") {
            // The line's first form said only whether the run was slowed.
            if (value == "yes") facts.claims.emplace_back("assisted");
        } else if (key == "rules") {
            const auto rules = ReadNumber<int>(value);
            if (!rules) return std::nullopt;
            facts.rules = *rules;
        }
    }
    // Without ticks= the line is not the verifier's, whatever else it holds.
    if (!sawTicks) return std::nullopt;
    return facts;
}

std::string CategoryOf(const LineFacts& facts) {
    const auto claims = [&](std::string_view claim) {
        return std::find(facts.claims.begin(), facts.claims.end(), claim) != facts.claims.end();
    };
    // tool-assisted is tested first, so a run that claims both goes to tool-assisted; "live" is
    // never returned here.
    if (claims("tool-assisted")) return "tool-assisted";
    if (claims("assisted")) return "assisted";
    return "unassisted";
}

bool IsCategory(std::string_view name) {
    return std::find(kCategories.begin(), kCategories.end(), name) != kCategories.end();
}

std::string WithoutRules(std::string_view line) {
    std::string kept;
    for (const std::string_view field : Split(line, ' ')) {
        // "win ticks=1562 rules=3 splits=-" gives "win ticks=1562 splits=-".
        if (field.starts_with("rules=")) continue;
        kept += (kept.empty() ? "" : " ") + std::string(field);
    }
    return kept;
}

std::vector<std::int64_t> LevelTicks(const LineFacts& facts) {
    std::vector<std::int64_t> levels;
    std::int64_t start = 0;
    for (const std::int64_t split : facts.splits) {
        // Splits are cumulative ticks: 332,690,1048,1562 give levels of 332, 358, 358 and 514.
        levels.push_back(split - start);
        start = split;
    }
    return levels;
}

std::string JoinSplits(const std::vector<std::int64_t>& splits) {
    std::string text;
    for (const std::int64_t split : splits) text += (text.empty() ? "" : ",") + std::to_string(split);
    return text;
}

std::vector<std::int64_t> ReadSplits(std::string_view text) {
    std::vector<std::int64_t> splits;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        // Reads the form JoinSplits writes; the empty text gives no splits.
        splits.push_back(std::stoll(std::string(text.substr(0, comma))));
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return splits;
}

}  // namespace hopwick::board
