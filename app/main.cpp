#include <QApplication>
#include <QTimer>

#include <ctime>
#include <iostream>
#include <optional>

#include "app/SessionFiles.h"
#include "app/SessionOptions.h"
#include "sim/Recorder.h"
#include "ui/GameWindow.h"
#include "ui/Replay.h"

namespace {

// A recording is pushed to its files this often, so that a crash loses at
// most this much of it.
constexpr int kFlushMilliseconds = 500;

}  // namespace

int main(int argc, char** argv) {
    // Everything the command line can get wrong is found before a window
    // opens, so that it is reported without a display too.
    hopwick::SessionOptions options;
    std::string error;
    if (!hopwick::TakeSessionOptions(argc, argv, options, error)) {
        std::cerr << "hopwick: " << error << '\n';
        return hopwick::kExitRefused;
    }
    hopwick::RecordingFiles files;
    const bool recording = !options.recordPath.empty();
    if (recording && !hopwick::CreateRecordingFiles(options.recordPath, options.force, files, error)) {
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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hopwick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.hopwick.Hopwick"));

    hopwick::GameWindow window;

    std::optional<hopwick::sim::Recorder> recorder;
    QTimer flush;
    if (recording) {
        recorder.emplace(files.script, files.expected, HOPWICK_VERSION, std::time(nullptr));
        window.RecordTo(&*recorder);
        QObject::connect(&flush, &QTimer::timeout, [&] { recorder->Flush(); });
        flush.start(kFlushMilliseconds);
    }

    std::optional<hopwick::Replay> replay;
    if (playback) {
        replay.emplace(window, std::move(*playback), options.speed);
        if (options.exitAtEnd) QObject::connect(&*replay, &hopwick::Replay::done, &window, &QWidget::close);
    }

    window.PlaceOnScreen();
    window.show();
    if (replay) replay->Start();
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
