/*
 * Keeps a copy of the browser's stored records in items_ and queues in changes_ every write and
 * removal for the script to make, oldest first. Each write goes through Store, which updates the
 * copy and queues the change; RemoveRun erases and queues a removal. Lock and Unlock do nothing
 * here.
 */
#include "web/PageStore.h"

#include "script/Verify.h"

namespace hopwick {

std::optional<PageStore::Change> PageStore::TakeChange() {
    if (changes_.empty()) return std::nullopt;
    Change change = std::move(changes_.front());
    changes_.pop_front();
    return change;
}

void PageStore::Store(const std::string& name, const std::string& text) {
    items_[name] = text;
    changes_.push_back({false, name, text});
}

bool PageStore::WriteIndex(const std::string& text, std::string& /*problem*/) {
    // The old index is queued under the backup name before the new index, so the script stores the
    // backup first.
    if (const auto index = items_.find(kIndexName); index != items_.end()) Store(kBackupName, index->second);
    Store(kIndexName, text);
    return true;
}

std::optional<std::string> PageStore::ReadRun(const std::string& name, std::string& problem) {
    const auto item = items_.find(name);
    if (item == items_.end()) return std::nullopt;
    // As the desktop's files: a larger one is no run.
    if (item->second.size() > sim::kLargestRunBytes) {
        problem = name + ": it is over " + std::to_string(sim::kLargestRunBytes) + " bytes";
        return std::nullopt;
    }
    return item->second;
}

bool PageStore::WriteRun(const std::string& name, const std::string& script, std::string& /*problem*/) {
    Store(name, script);
    return true;
}

void PageStore::RemoveRun(const std::string& name) {
    items_.erase(name);
    changes_.push_back({true, name, {}});
}

std::optional<std::string> PageStore::SetIndexAside(std::string& /*problem*/) {
    std::string name = kDamagedName;
    // Takes the first free name: records.index.damaged, then records.index.damaged.2, .3 and so
    // on.
    for (int n = 2; items_.contains(name); ++n) name = std::string(kDamagedName) + "." + std::to_string(n);
    Store(name, items_[kIndexName]);
    // The copy is queued before the removal, so the index's text is stored under its new name
    // before the index goes.
    RemoveRun(kIndexName);
    return name;
}

std::vector<std::string> PageStore::RunNames() {
    std::vector<std::string> names;
    for (const auto& [name, text] : items_) {
        // Only names ending in ".sim" count as runs, so the index and its copies are left out.
        if (name.ends_with(".sim")) names.push_back(name);
    }
    return names;
}

}  // namespace hopwick
