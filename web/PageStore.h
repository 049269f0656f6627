#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "session/RecordKeeper.h"

namespace hopwick {

// The page's records live in the browser's localStorage, which only the
// page's script reaches: the script hands in what is stored before the
// records are loaded, and after the game ran takes out each change in order
// and makes it at once, stopping at the first that fails, so that the old
// run is removed only after the new one and its index are stored.
class PageStore final : public RecordStore {
public:
    struct Change {
        bool remove = false;
        std::string name;
        std::string text;  // what to store under `name`
    };

    // What the browser has stored under `name`.
    void Put(std::string name, std::string text) { items_[std::move(name)] = std::move(text); }
    // The next change to make in the browser's storage, oldest first.
    std::optional<Change> TakeChange();

    std::optional<std::string> ReadIndex(std::string& problem) override { return ReadRun(kIndexName, problem); }
    bool WriteIndex(const std::string& text, std::string& problem) override {
        return WriteRun(kIndexName, text, problem);
    }
    std::optional<std::string> ReadRun(const std::string& name, std::string& problem) override;
    bool WriteRun(const std::string& name, const std::string& script, std::string& problem) override;
    void RemoveRun(const std::string& name) override;

    static constexpr const char* kIndexName = "records.index";

private:
    std::map<std::string, std::string> items_;
    std::deque<Change> changes_;
};

}  // namespace hopwick
