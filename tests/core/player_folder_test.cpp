// The folders of the player's files: the settings and the records, each
// found by the XDG rules with the same fallbacks.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/Files.h"

namespace hopwick {
namespace {

// Sets or clears an environment variable for one test, and puts it back.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Variable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* own;   // XDG_CONFIG_HOME or XDG_DATA_HOME
    const char* home;  // HOME
    const char* config;
    const char* data;
};

TEST(PlayerFolder, FollowsTheXdgRulesWithTheSameFallbacksForBoth) {
    const FolderCase cases[] = {
        {"/x", "/home/p", "/x/hopwick", "/x/hopwick"},
        {nullptr, "/home/p", "/home/p/.config/hopwick", "/home/p/.local/share/hopwick"},
        {"relative", "/home/p", "/home/p/.config/hopwick", "/home/p/.local/share/hopwick"},
        {"", "/home/p", "/home/p/.config/hopwick", "/home/p/.local/share/hopwick"},
        {nullptr, "relative", "", ""},
        {nullptr, nullptr, "", ""},
    };
    for (const FolderCase& c : cases) {
        const Variable config("XDG_CONFIG_HOME", c.own);
        const Variable data("XDG_DATA_HOME", c.own);
        const Variable home("HOME", c.home);
        const std::string where = std::string(c.own ? c.own : "(unset)") + ", HOME " + (c.home ? c.home : "(unset)");
        EXPECT_EQ(PlayerFolderPath(PlayerFolder::Config).string(), c.config) << where;
        EXPECT_EQ(PlayerFolderPath(PlayerFolder::Data).string(), c.data) << where;
    }
}

}  // namespace
}  // namespace hopwick
