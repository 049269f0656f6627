/*
 * Reads and writes the records index, which is a header line followed by one line of eight words
 * per record, and holds the four records in slots chosen by kind and by assisted. ReadIndex
 * rejects a text whose first line is not the header. It turns each non-blank line that follows
 * into an IndexLine, and sets its kind only when ReadLine accepts all eight words. Index writes
 * the header, then the records in slot order using IndexLineOf, then the set-aside lines exactly
 * as they were given.
 */
#include "session/Records.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#include "base/Text.h"

namespace hopwick {

namespace {

constexpr std::string_view kHeader = "hopwick records 1";
constexpr std::array<std::string_view, 2> kKindNames{"fastest-win", "highest-score"};

// The score's value: its digits, compared by length first.
bool HigherScore(std::string_view a, std::string_view b) {
    // Both scores are digit strings, so the longer one is larger, and at equal length text order
    // matches number order: "120" beats "99" because it is longer, and "98" loses to "99".
    if (a.size() != b.size()) return a.size() > b.size();
    return a > b;
}

bool Digits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
    // The whole text must be used up, so "12x", an empty text and any value that overflows the
    // type are all refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

bool ReadSplits(std::string_view text, std::vector<std::uint64_t>& splits) {
    // "-" is how IndexLineOf writes a run with no splits.
    if (text == "-") return true;
    while (!text.empty()) {
        // "840,1484" is read as two splits, 840 and 1484; an empty piece between commas fails
        // ReadNumber and the whole line is refused.
        const std::size_t comma = text.find(',');
        std::uint64_t split = 0;
        if (!ReadNumber(text.substr(0, comma), split)) return false;
        splits.push_back(split);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    // A line with more than four splits is refused.
    return splits.size() <= 4;
}

// A plain file name: no folder, nothing hidden.
bool PlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.ends_with(".sim");
}

// KIND assisted|unassisted ticks score date splits won|lost FILE
std::optional<std::pair<RecordKind, RunRecord>> ReadLine(std::string_view line) {
    // A record line needs exactly eight words separated by whitespace; any other count marks the
    // line as damaged.
    const std::vector<std::string_view> words = Words(line, " \t\n\v\f\r");
    if (words.size() != 8) return std::nullopt;
    const std::string_view kind = words[0], help = words[1], ticks = words[2], score = words[3], date = words[4],
                           splits = words[5], outcome = words[6], file = words[7];
    RunRecord run;
    const bool fastest = kind == kKindNames[0];
    // Every word must pass its own check, and a fastest-win line must also say "won".
    if ((!fastest && kind != kKindNames[1]) || (help != "assisted" && help != "unassisted") ||
        (outcome != "won" && outcome != "lost") || !ReadNumber(ticks, run.ticks) ||
        !Digits(score) || !ReadNumber(date, run.date) || !ReadSplits(splits, run.splits) ||
        !PlainName(file) || (fastest && outcome != "won")) {
        return std::nullopt;
    }
    run.score = score;
    run.assisted = help == "assisted";
    run.won = outcome == "won";
    run.file = file;
    return std::pair{fastest ? RecordKind::FastestWin : RecordKind::HighestScore, std::move(run)};
}

}  // namespace

std::size_t Records::Slot(RecordKind kind, bool assisted) {
    // Slot 0 holds the unassisted fastest win, 1 the assisted one, 2 and 3 the same for highest
    // score, so slot / 2 gives back the kind.
    return static_cast<std::size_t>(kind) * 2 + (assisted ? 1 : 0);
}

const std::optional<RunRecord>& Records::Get(RecordKind kind, bool assisted) const {
    return slots_[Slot(kind, assisted)];
}

bool Records::Beats(RecordKind kind, const RunRecord& run) const {
    const std::optional<RunRecord>& record = Get(kind, run.assisted);
    // Only a won run can take the fastest-win record, and it needs strictly fewer ticks: a tie
    // does not beat.
    if (kind == RecordKind::FastestWin) return run.won && (!record || run.ticks < record->ticks);
    // No points, no record: not even the first game's.
    const bool scored = run.score.find_first_not_of('0') != std::string::npos;
    // An equal score does not beat the record.
    return scored && (!record || HigherScore(run.score, record->score));
}

void Records::Set(RecordKind kind, RunRecord run) {
    const std::size_t slot = Slot(kind, run.assisted);
    slots_[slot] = std::move(run);
}

void Records::Clear(RecordKind kind, bool assisted) { slots_[Slot(kind, assisted)].reset(); }

void Records::SetAside(std::string line) {
    // A line that is already set aside is not added again, so the first copy keeps its place.
    if (std::find(setAside_.begin(), setAside_.end(), line) == setAside_.end()) setAside_.push_back(std::move(line));
}

bool Records::Uses(std::string_view file) const {
    for (const std::optional<RunRecord>& record : slots_) {
        if (record && record->file == file) return true;
    }
    return false;
}

std::string IndexLineOf(RecordKind kind, const RunRecord& run) {
    std::string splits;
    for (const std::uint64_t split : run.splits) splits += (splits.empty() ? "" : ",") + std::to_string(split);
    return std::string(kKindNames[static_cast<std::size_t>(kind)]) + (run.assisted ? " assisted " : " unassisted ") +
           std::to_string(run.ticks) + ' ' + run.score + ' ' + std::to_string(run.date) + ' ' +
           (splits.empty() ? "-" : splits) + (run.won ? " won " : " lost ") + run.file;
}

std::string Records::Index() const {
    std::string text = std::string(kHeader) + '\n';
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        if (slots_[slot]) text += IndexLineOf(static_cast<RecordKind>(slot / 2), *slots_[slot]) + '\n';
    }
    for (const std::string& line : setAside_) text += line + '\n';
    return text;
}

std::optional<std::vector<IndexLine>> ReadIndex(std::string_view text) {
    std::string_view line;
    // The first line is compared with the header exactly; anything else means the text is not an
    // index.
    if (!TakeLine(text, line) || line != kHeader) return std::nullopt;
    std::vector<IndexLine> lines;
    while (TakeLine(text, line)) {
        // Lines holding only spaces, tabs or CRs are skipped and are not kept as damaged lines.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        while (line.ends_with('\r')) line.remove_suffix(1);
        // A damaged line keeps its text and has an empty kind, so the caller can still set it
        // aside unchanged.
        IndexLine read{std::string(line), std::nullopt, {}};
        if (auto record = ReadLine(line)) {
            read.kind = record->first;
            read.run = std::move(record->second);
        }
        lines.push_back(std::move(read));
    }
    return lines;
}

std::vector<ListedRecord> Listed(const Records& records) {
    std::vector<ListedRecord> listed;
    for (const bool assisted : {false, true}) {
        for (const RecordKind kind : {RecordKind::FastestWin, RecordKind::HighestScore}) {
            const std::optional<RunRecord>& run = records.Get(kind, assisted);
            if (!run) continue;
            std::string name = kind == RecordKind::FastestWin ? "Fastest win" : "Highest score";
            listed.push_back({assisted ? name + " (assisted)" : name, *run});
        }
    }
    return listed;
}

std::string SplitsText(const RunRecord& run) {
    std::string text;
    for (const std::uint64_t split : run.splits) text += (text.empty() ? "" : " ") + sim::GameTime(split);
    return text;
}

std::string RecordDate(std::int64_t date) {
    const auto time = static_cast<std::time_t>(date);
    std::tm parts{};
    // When the time cannot be converted, the list shows "?" in place of a date.
    if (gmtime_r(&time, &parts) == nullptr) return "?";
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &parts));
}

}  // namespace hopwick
