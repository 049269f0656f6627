#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTimer>

#include <ctime>
#include <iostream>
#include <optional>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/HeldKeys.h"
#include "app/Interruptions.h"
#include "app/RecordingWatch.h"
#include "app/SessionFiles.h"
#include "app/RecordFiles.h"
#include "session/Recorder.h"
#include "ui/GameWindow.h"
#include "ui/SettingsFile.h"

namespace {

// A recording is pushed to its files this often, so that a crash loses at
// most this much of it.
constexpr int kFlushMilliseconds = 500;

// The installed icons, built into the program: task bars and window
// switchers take the window's icon from here.
QIcon AppIcon() {
    QIcon icon;
    QDirIterator files(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) icon.addFile(files.next());
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    // Everything the command line can get wrong is found before a window
    // opens, so that it is reported without a display too.
    std::string error;
    const std::optional<hopwick::CommandLine> line = hopwick::ParseCommandLine(argc, argv, error);
    if (!line) {
        std::cerr << "hopwick: " << error << '\n';
        return hopwick::kExitRefused;
    }
    switch (line->action) {
    case hopwick::CommandLine::Action::ShowHelp: std::cout << hopwick::Usage(); return 0;
    case hopwick::CommandLine::Action::ShowVersion: std::cout << "hopwick " HOPWICK_VERSION "\n"; return 0;
    case hopwick::CommandLine::Action::ResetSettings: {
        std::string message;
        const bool removed = hopwick::RemoveSettings(hopwick::SettingsPath(), message);
        (removed ? std::cout : std::cerr) << "hopwick: " << message << '\n';
        return removed ? 0 : hopwick::kExitCannot;
    }
    case hopwick::CommandLine::Action::Play: break;
    }
    const hopwick::SessionOptions& options = line->session;
    const bool recording = !options.recordPath.empty();
    if (recording && !hopwick::RecordingAllowed(options.recordPath, options.force, error)) {
        std::cerr << "hopwick: " << error << '\n';
        return hopwick::kExitCannot;
    }
    std::optional<hopwick::sim::Playback> playback;
    if (!options.playPath.empty()) {
        int status = 0;
        playback = hopwick::ReadReplay(options.playPath, error, status);
        if (!playback) {
            std::cerr << error << '\n';
            return status;
        }
    }
    std::optional<hopwick::sim::Playback> ghost;
    if (!options.ghostPath.empty()) {
        int status = 0;
        ghost = hopwick::ReadReplay(options.ghostPath, error, status);
        if (!ghost) {
            std::cerr << error << '\n';
            return status;
        }
    }
    for (const std::string& problem : {hopwick::MissingDisplay(), hopwick::BadScaleFactor()}) {
        if (problem.empty()) continue;
        std::cerr << "hopwick: " << problem << '\n';
        return hopwick::kExitCannot;
    }

    hopwick::CatchPlatformFailure();
    QApplication app(argc, argv);
    hopwick::PlatformLoaded();
    hopwick::KeepHeldKeysDown();
    QApplication::setApplicationName(QStringLiteral("hopwick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hopwick.Hopwick"));
    QApplication::setWindowIcon(AppIcon());

    hopwick::GameWindow window;
    if (const std::string tooSmall = hopwick::ScreenTooSmall(window); !tooSmall.empty()) {
        std::cerr << "hopwick: " << tooSmall << '\n';
        return hopwick::kExitCannot;
    }
    // A damaged file is told once and left as it is until the player
    // changes a setting.
    const std::string settingsPath = hopwick::SettingsPath();
    std::string warning;
    const hopwick::Settings settings = hopwick::LoadSettings(settingsPath, warning);
    if (!warning.empty()) {
        std::cerr << "hopwick: " << warning << '\n';
        window.controller().NoteFileProblem(hopwick::PlayerFile::Settings, warning);
    }
    window.UseSettings(settings, [&settingsPath](const hopwick::Settings& changed, std::string& fault) {
        return hopwick::SaveSettings(settingsPath, changed, fault);
    });
    hopwick::RecordFiles records(hopwick::RecordFiles::DefaultFolder());
    if (!records.folder().empty()) window.KeepRecordsIn(records);
    if (ghost) window.ghost().Race(std::move(*ghost));

    // Created only now that the window can open, so that nothing is left
    // behind when it cannot.
    hopwick::RecordingFiles files;
    if (recording && !hopwick::CreateRecordingFiles(options.recordPath, options.force, files, error)) {
        std::cerr << "hopwick: " << error << '\n';
        return hopwick::kExitCannot;
    }
    hopwick::RecordingWatch recordingWatch(options.recordPath, files, window);
    std::optional<hopwick::sim::Recorder> recorder;
    QTimer flush;
    if (recording) {
        recorder.emplace(files.script, files.expected, HOPWICK_VERSION, std::time(nullptr));
        window.RecordTo(&*recorder);
        QObject::connect(&flush, &QTimer::timeout, [&] {
            recorder->Flush();
            recordingWatch.Failed();
        });
        flush.start(kFlushMilliseconds);
        // Qt ends the program from inside its loop when the X connection
        // breaks: the recording is finished all the same.
        hopwick::LastWords([&] { recorder->Finish(window.game()); });
    }
    // Ctrl+C, SIGTERM and SIGHUP close the window as its own close does.
    int signalled = 0;
    hopwick::StopOnSignals stopOnSignals([&](int signal) {
        signalled = signal;
        window.close();
        QCoreApplication::exit();
    });

    if (playback) {
        window.PlayReplay(std::move(*playback), options.speed);
        if (options.exitAtEnd) QObject::connect(&window, &hopwick::GameWindow::replayFinished, &window, &QWidget::close);
    }

    if (options.windowTopFollowsScreen) window.FollowScreenTop();
    window.EnableSound();
    window.PlaceOnScreen();
    if (settings.startFullScreen && !playback) window.showFullScreen();
    else window.show();
    const int status = QApplication::exec();

    hopwick::LastWords({});
    if (recorder) {
        recorder->Finish(window.game());
        if (recordingWatch.Failed()) return hopwick::kExitCannot;
    }
    // As a shell reports a program that a signal ended.
    return signalled != 0 ? 128 + signalled : status;
}
