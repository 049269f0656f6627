// The desktop's settings file: written whole or not at all, and a file that
// is damaged, unreadable or in a folder that cannot be written gives the
// documented result, one warning, and stays as it was. Root reads and
// writes through any mode, so ctest runs these once more as nobody.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ui/SettingsFile.h"

namespace hopwick {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest() {
        std::string pattern = (fs::temp_directory_path() / "hopwick-settings-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        path = (fs::path(folder) / "hopwick" / "settings").string();
    }
    ~SettingsFileTest() override {
        chmod((fs::path(folder) / "hopwick").c_str(), 0700);
        if (fs::exists(path)) chmod(path.c_str(), 0600);
        fs::remove_all(folder);
    }

    void Write(const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read() const {
        std::ostringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }
    static bool Root() { return geteuid() == 0; }

    std::string folder;
    std::string path;
};

TEST_F(SettingsFileTest, WrittenWholeAndReadBack) {
    std::string warning;
    EXPECT_EQ(LoadSettings(path, warning), Settings{}) << "none yet: the defaults";
    EXPECT_EQ(warning, "") << "a first start is not a fault";
    Settings settings;
    settings.speed = 75;
    std::string error;
    ASSERT_TRUE(SaveSettings(path, settings, error)) << error;
    EXPECT_FALSE(fs::exists(path + ".new"));
    EXPECT_EQ(Read(), SerialiseSettings(settings));
    EXPECT_EQ(LoadSettings(path, warning), settings);
    EXPECT_EQ(warning, "");

    std::string message;
    EXPECT_TRUE(RemoveSettings(path, message));
    EXPECT_EQ(message, "removed the settings " + path);
    EXPECT_TRUE(RemoveSettings(path, message));
    EXPECT_EQ(message, "no settings to remove: " + path + " does not exist");
}

TEST_F(SettingsFileTest, ADamagedFileGivesTheDefaultsForWhatIsWrongAndStaysAsItWas) {
    const std::string damaged = "speed = 75\nmusic-volume = 300\nwhat = ever\n\x01\x02\xff\n";
    Write(damaged);
    std::string warning;
    const Settings read = LoadSettings(path, warning);
    EXPECT_EQ(read.speed, 75) << "what is right is read";
    EXPECT_EQ(read.musicVolume, Settings{}.musicVolume);
    EXPECT_EQ(warning, "the settings " + path +
                           " have faults, line 2: '300' is not a value of music-volume (and 2 more); the defaults "
                           "stand for those until you change a setting");
    EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
    EXPECT_EQ(Read(), damaged);
}

// Whatever stands in the file's place is refused at once, never read: a
// FIFO would hold the game before its window for ever, a device would
// never end.
TEST_F(SettingsFileTest, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    fs::create_directories(fs::path(path).parent_path());
    const struct {
        std::string name;
        std::function<void()> make;
        std::string why;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "it is not a regular file"},
        {"folder", [&] { fs::create_directory(path); }, "it is a directory"},
        {"device", [&] { fs::create_symlink("/dev/zero", path); }, "it is not a regular file"},
        {"huge file", [&] { Write(std::string(1 << 20, '#')); }, "it is over 65536 bytes"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        fs::remove_all(path);
        each.make();
        std::string warning;
        EXPECT_EQ(LoadSettings(path, warning), Settings{});
        EXPECT_EQ(warning, "cannot read the settings " + path + ": " + each.why + "; using the defaults");
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "left as it was";
    }
}

// A name or value is the file's bytes, shown escaped: an escape sequence
// copied raw into the warning would clear a terminal or retitle it.
TEST_F(SettingsFileTest, TheFilesBytesAreEscapedInTheWarning) {
    using namespace std::string_literals;
    Write("\x1b]0;owned\x07\x1b[2J\0 = 1\nspeed = \x1b[31m\n"s);
    std::string warning;
    LoadSettings(path, warning);
    EXPECT_EQ(warning, "the settings " + path +
                           " have faults, line 1: unknown setting '\\x1B]0;owned\\x07\\x1B[2J\\x00' (and 1 more); "
                           "the defaults stand for those until you change a setting");
    std::string ignored;
    ParseSettings("speed = \x1b[31m\n", ignored);
    EXPECT_EQ(ignored, "line 1: '\\x1B[31m' is not a value of speed");
}

TEST_F(SettingsFileTest, AnUnreadableFileGivesTheDefaultsAndStaysAsItWas) {
    if (Root()) GTEST_SKIP() << "root reads any file; ctest runs this as nobody too";
    Write("speed = 50\n");
    chmod(path.c_str(), 0);
    std::string warning;
    EXPECT_EQ(LoadSettings(path, warning), Settings{});
    EXPECT_EQ(warning, "cannot read the settings " + path + ": Permission denied; using the defaults");
    chmod(path.c_str(), 0600);
    EXPECT_EQ(Read(), "speed = 50\n");
}

TEST_F(SettingsFileTest, InAReadOnlyFolderAGoodFileLoadsAndAChangeIsRefused) {
    if (Root()) GTEST_SKIP() << "root writes into any folder; ctest runs this as nobody too";
    Write("speed = 50\n");
    chmod(fs::path(path).parent_path().c_str(), 0500);
    std::string warning;
    EXPECT_EQ(LoadSettings(path, warning).speed, 50);
    EXPECT_EQ(warning, "");
    std::string error;
    EXPECT_FALSE(SaveSettings(path, Settings{}, error));
    EXPECT_EQ(error, "cannot write " + path + ".new: Permission denied");
    EXPECT_EQ(Read(), "speed = 50\n");
}

}  // namespace
}  // namespace hopwick
