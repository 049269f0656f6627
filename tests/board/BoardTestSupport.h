/*
 * Test helpers for the board: a temporary folder removed with its owner, and a verified run built
 * by hand.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/Store.h"

namespace hopwick::board {

// A folder of its own for one test, removed with it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hopwick-board-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of pattern.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A won verification as a worker would keep it.
inline Verification Won(std::int64_t ticks, std::vector<std::int64_t> splits, std::string category = "unassisted",
                        int rules = 1) {
    Verification v;
    v.rules = rules;
    v.status = "verified";
    v.ticks = ticks;
    v.splits = std::move(splits);
    v.score = "100";
    v.category = std::move(category);
    std::string list;
    for (const std::int64_t split : v.splits) list += (list.empty() ? "" : ",") + std::to_string(split);
    // Won(100, {40, 60}) gives "won ticks=100 splits=40,60 score=100 lives=3 claims=- dump=0
    // rules=1"; claims is - only for unassisted, otherwise the category.
    v.line = "won ticks=" + std::to_string(ticks) + " splits=" + list + " score=100 lives=3 claims=" +
             (v.category == "unassisted" ? std::string("-") : v.category) + " dump=0 rules=" + std::to_string(rules);
    return v;
}

}  // namespace hopwick::board
