#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/Run.h"

namespace hopwick {

// One kept run: what the Records list shows, and its recording by name.
struct RunRecord {
    std::uint64_t ticks = 0;  // the game time
    std::string score;        // as the score label showed it
    std::int64_t date = 0;    // when it ended, seconds since 1970 in UTC
    std::vector<std::uint64_t> splits;
    bool won = false;
    bool assisted = false;  // played slower than the game's own speed
    std::string file;       // the recording's file name in the store

    bool operator==(const RunRecord&) const = default;
};

// The fastest win is the record that counts; the highest score is listed
// too, but a score can be raised without end under a used block.
enum class RecordKind : std::uint8_t { FastestWin, HighestScore };

// The personal records of this machine, assisted runs apart: what beats what,
// and the small index file that keeps them.
class Records {
public:
    const std::optional<RunRecord>& Get(RecordKind kind, bool assisted) const;
    // Whether a finished run would set that record.
    bool Beats(RecordKind kind, const RunRecord& run) const;
    void Set(RecordKind kind, RunRecord run);
    void Clear(RecordKind kind, bool assisted);
    // Whether any record still keeps its recording in `file`.
    bool Uses(std::string_view file) const;

    // Index lines that name no record that counts, kept in the index as
    // they were: nothing a player had is dropped.
    void SetAside(std::string line);
    const std::vector<std::string>& setAside() const { return setAside_; }

    // The index: a header line, then one line a record, then the lines set
    // aside.
    std::string Index() const;

private:
    static std::size_t Slot(RecordKind kind, bool assisted);
    std::array<std::optional<RunRecord>, 4> slots_;
    std::vector<std::string> setAside_;
};

// One line of an index as written: the record it names, or none when the
// line is damaged.
struct IndexLine {
    std::string text;
    std::optional<RecordKind> kind;
    RunRecord run;
};
// The record lines of an index; nothing when the text is no index at all
// (not its header: an empty file, another file).
std::optional<std::vector<IndexLine>> ReadIndex(std::string_view text);
// The line that keeps a record in the index.
std::string IndexLineOf(RecordKind kind, const RunRecord& run);

// The records as Game > Records lists them: the fastest win, the highest
// score, then the same for assisted runs, those there are.
struct ListedRecord {
    std::string name;  // "Fastest win", "Highest score (assisted)"
    RunRecord run;
};
std::vector<ListedRecord> Listed(const Records& records);
// The splits as the list shows them, "0:08.40 0:14.84 ...".
std::string SplitsText(const RunRecord& run);

// A date as ISO 8601 in UTC, YYYY-MM-DD HH:MM.
std::string RecordDate(std::int64_t date);

}  // namespace hopwick
