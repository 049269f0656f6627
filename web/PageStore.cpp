#include "web/PageStore.h"

namespace hopwick {

std::optional<PageStore::Change> PageStore::TakeChange() {
    if (changes_.empty()) return std::nullopt;
    Change change = std::move(changes_.front());
    changes_.pop_front();
    return change;
}

std::optional<std::string> PageStore::ReadRun(const std::string& name, std::string& /*problem*/) {
    const auto item = items_.find(name);
    if (item == items_.end()) return std::nullopt;
    return item->second;
}

bool PageStore::WriteRun(const std::string& name, const std::string& script, std::string& /*problem*/) {
    items_[name] = script;
    changes_.push_back({false, name, script});
    return true;
}

void PageStore::RemoveRun(const std::string& name) {
    items_.erase(name);
    changes_.push_back({true, name, {}});
}

}  // namespace hopwick
