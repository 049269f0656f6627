// The recording's files: what --record may write over, created so that a
// refusal or a failure leaves every file as it was, and a full disk reported
// once while the game goes on.
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/RecordingWatch.h"
#include "app/RecordingFiles.h"

namespace hopwick {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs; an existing file is truncated first.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class RecordingFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reads the whole file as bytes; a path that cannot be opened gives an empty string rather
        // than an error.
        dir_ = fs::temp_directory_path() / ("hopwick-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // victim.txt is what the links point at, and old.sim is an earlier recording that only
        // --force may replace.
        WriteFile(dir_ / "victim.txt", "keep me");
        WriteFile(dir_ / "old.sim", "an old recording");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The full path as a string, the form in which the error messages name files.
    std::string In(const std::string& name) const { return (dir_ / name).string(); }

    // Nothing outside the two names was touched, nor the old recording.
    void ExpectUntouched() const {
        EXPECT_EQ(ReadFile(dir_ / "victim.txt"), "keep me");
        EXPECT_EQ(ReadFile(dir_ / "old.sim"), "an old recording");
    }

    fs::path dir_;
};

// What sits at the script's or the output's name, and what --record says.
struct Obstacle {
    const char* name;
    // Builds the obstacle at `at`; `dir` lets a link point at a file in the test's folder.
    void (*make)(const fs::path& at, const fs::path& dir);
    const char* fault;
};

// Both kinds of link expect the same fault, so a link is refused for being a link whether or not
// its target exists.
const Obstacle kObstacles[] = {
    {"link to a file", [](const fs::path& at, const fs::path& dir) { fs::create_symlink(dir / "victim.txt", at); },
     "it is a symbolic link"},
    {"dangling link", [](const fs::path& at, const fs::path& dir) { fs::create_symlink(dir / "nothing.txt", at); },
     "it is a symbolic link"},
    {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "it is a directory"},
    {"pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     "it is not a regular file"},
};

TEST_F(RecordingFilesTest, OnlyRegularFilesAreWrittenOverAndNothingIsTouchedOtherwise) {
    for (const Obstacle& obstacle : kObstacles) {
        // At the output's name beside an old recording, and at the script's.
        for (const char* at : {"old.out", "new.sim"}) {
            SCOPED_TRACE(std::string(obstacle.name) + " at " + at);
            obstacle.make(dir_ / at, dir_);
            const std::string expected = "cannot create " + In(at) + ": " + obstacle.fault;
            // An obstacle at old.out collides with the output of the script old.sim; one at
            // new.sim is the script itself.
            const std::string path = In(std::string(at).starts_with("old") ? "old.sim" : "new.sim");
            std::string error;
            // Force is on throughout, so the refusal comes from what sits at the name, not from a
            // file merely existing.
            EXPECT_FALSE(RecordingAllowed(path, true, error));
            EXPECT_EQ(error, expected);
            // The same when it turns up between the check and the creation.
            RecordingFiles files;
            error.clear();
            // CreateRecordingFiles repeats the check itself and must give the same words, for an
            // obstacle that appears after RecordingAllowed passed.
            EXPECT_FALSE(CreateRecordingFiles(path, true, files, error));
            EXPECT_EQ(error, expected);
            ExpectUntouched();
            // Even with the script's own name blocked, the output beside it must not have been
            // created.
            EXPECT_FALSE(fs::exists(dir_ / "new.out")) << "a refused recording left a file";
            // Clears the obstacle so that the next case starts from the folder set up in SetUp;
            // removing a link removes only the link, never victim.txt.
            fs::remove(dir_ / at);
        }
    }
}

TEST_F(RecordingFilesTest, ALinkRacedInIsNeverFollowed) {
    std::string error;
    // The check passes while nothing sits at new.out; the link is put there only afterwards.
    ASSERT_TRUE(RecordingAllowed(In("new.sim"), false, error)) << error;
    fs::create_symlink(dir_ / "victim.txt", dir_ / "new.out");
    // Force replaces regular files only, so the link is refused with and without it.
    for (const bool force : {false, true}) {
        RecordingFiles files;
        EXPECT_FALSE(CreateRecordingFiles(In("new.sim"), force, files, error));
        EXPECT_EQ(error, "cannot create " + In("new.out") + ": it is a symbolic link");
        // The script file may be created before the output is found blocked, but it must be gone
        // once the refusal is returned.
        EXPECT_FALSE(fs::exists(dir_ / "new.sim")) << "the script made before the refusal stays";
        ExpectUntouched();
    }
}

TEST_F(RecordingFilesTest, ForceEmptiesOldFilesOnlyOnceBothAreOpen) {
    WriteFile(dir_ / "old.out", "its output");
    std::string error;
    EXPECT_FALSE(RecordingAllowed(In("old.sim"), false, error));
    // Without force, an existing script is refused, and the message points to the flag.
    EXPECT_EQ(error, "cannot create " + In("old.sim") + ": it exists (--force overwrites it)");
    ASSERT_TRUE(RecordingAllowed(In("old.sim"), true, error)) << error;
    {
        RecordingFiles files;
        ASSERT_TRUE(CreateRecordingFiles(In("old.sim"), true, files, error)) << error;
        files.script.Write("tick 1\n");
        files.expected.Write("end\n");
    }
    // Each file holds only the new text, so the old contents were emptied rather than appended to.
    EXPECT_EQ(ReadFile(dir_ / "old.sim"), "tick 1\n");
    EXPECT_EQ(ReadFile(dir_ / "old.out"), "end\n");
}

TEST(RecordingFault, AFullDiskIsReportedOnceInTheMenuBarAndOnStandardError) {
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    RecordingFiles files;
    // Writing to /dev/null always succeeds, and writing to /dev/full always fails with "no space",
    // so only the expected file can fail.
    files.script.Attach(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    files.expected.Attach(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    // Given the script name run.sim, the watch reports the expected file as run.out.
    RecordingWatch watch("run.sim", files, window);
    files.script.Write("tick 5\n");
    files.script.Flush();
    EXPECT_FALSE(watch.Failed());

    files.expected.Write("message \"About\" \"x\"\n");
    files.expected.Flush();
    // The fault is read after Flush, which is where the device's refusal shows.
    EXPECT_EQ(files.expected.Fault(), "No space left on device");
    ::testing::internal::CaptureStderr();
    // Asking twice must still give one line on standard error: the failure is reported once.
    EXPECT_TRUE(watch.Failed());
    EXPECT_TRUE(watch.Failed());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "hopwick: cannot write the recording run.out: No space left on device\n");
    // The notice sits in the menu bar's top-right corner, beside the menus.
    const auto* note = qobject_cast<QLabel*>(window.menuBar()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Not recording: No space left on device"));
}

}  // namespace
}  // namespace hopwick
