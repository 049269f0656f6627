#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QTimer>

#include <ctime>
#include <iostream>
#include <optional>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/SessionFiles.h"
#include "session/RecordFiles.h"
#include "session/Recorder.h"
#include "ui/GameWindow.h"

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
    if (const std::string missing = hopwick::MissingDisplay(); !missing.empty()) {
        std::cerr << "hopwick: " << missing << '\n';
        return hopwick::kExitCannot;
    }
    hopwick::RecordingFiles files;
    if (recording && !hopwick::CreateRecordingFiles(options.recordPath, files, error)) {
        std::cerr << "hopwick: " << error << '\n';
        return hopwick::kExitCannot;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hopwick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hopwick.Hopwick"));
    QApplication::setWindowIcon(AppIcon());

    hopwick::GameWindow window;
    hopwick::RecordFiles records(hopwick::RecordFiles::DefaultFolder());
    if (!records.folder().empty()) window.KeepRecordsIn(records);
    if (ghost) window.ghost().Race(std::move(*ghost));

    std::optional<hopwick::sim::Recorder> recorder;
    QTimer flush;
    if (recording) {
        recorder.emplace(files.script, files.expected, HOPWICK_VERSION, std::time(nullptr));
        window.RecordTo(&*recorder);
        QObject::connect(&flush, &QTimer::timeout, [&] { recorder->Flush(); });
        flush.start(kFlushMilliseconds);
    }

    if (playback) {
        window.PlayReplay(std::move(*playback), options.speed);
        if (options.exitAtEnd) QObject::connect(&window, &hopwick::GameWindow::replayFinished, &window, &QWidget::close);
    }

    window.PlaceOnScreen();
    window.show();
    const int status = QApplication::exec();

    if (recorder) {
        recorder->Finish(window.game());
        if (recorder->Failed()) {
            std::cerr << "hopwick: cannot write the recording " << options.recordPath << '\n';
            return hopwick::kExitCannot;
        }
    }
    return status;
}
