#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "session/RecordKeeper.h"

namespace hopwick {

// The page's records live in the browser's localStorage, which only the
// page's script reaches: the script hands in what is stored before the
// records are loaded or saved, and after the game ran takes out each change
// in order and makes it at once, stopping at the first that fails, so that
// the old run is removed only after the new one and its index are stored.
// The script holds the records' Web Lock around a load or a save, so that
// two tabs merge their records instead of writing over each other's.
class PageStore final : public RecordStore {
public:
    struct Change {
        bool remove = false;
        std::string name;
        std::string text;  // what to store under `name`
    };

    // Forgets what was handed in, before the script hands in all again.
    void Clear() { items_.clear(); }
    // What the browser has stored under `name`.
    void Put(std::string name, std::string text) { items_[std::move(name)] = std::move(text); }
    // The next change to make in the browser's storage, oldest first.
    std::optional<Change> TakeChange();

    std::optional<std::string> ReadIndex(std::string& problem) override { return ReadRun(kIndexName, problem); }
    bool WriteIndex(const std::string& text, std::string& problem) override;
    std::optional<std::string> ReadRun(const std::string& name, std::string& problem) override;
    bool WriteRun(const std::string& name, const std::string& script, std::string& problem) override;
    void RemoveRun(const std::string& name) override;
    std::optional<std::string> SetIndexAside(std::string& problem) override;
    std::vector<std::string> RunNames() override;
    bool Lock(std::string& /*problem*/) override { return true; }
    void Unlock() override {}
    bool LockedByFrontEnd() const override { return true; }

    static constexpr const char* kIndexName = "records.index";
    static constexpr const char* kBackupName = "records.index.backup";
    static constexpr const char* kDamagedName = "records.index.damaged";

private:
    void Store(const std::string& name, const std::string& text);

    std::map<std::string, std::string> items_;
    std::deque<Change> changes_;
};

}  // namespace hopwick
