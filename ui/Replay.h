#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>

#include "sim/Playback.h"

namespace hopwick {

class GameWindow;

// Plays a script in the window at `speed` times the game's pace (0.25 to
// 16): ticks at 64 x speed a second, never dropped (when the window falls
// behind, the replay slows down instead of catching up), and every other
// input between the ticks where the script has it. The window is in replay
// mode (GameWindow::BeginReplay) from the construction on.
class Replay final : public QObject {
    Q_OBJECT

public:
    Replay(GameWindow& window, sim::Playback playback, double speed);

    void Start();
    bool finished() const { return finished_; }

signals:
    // The script is played out, the program ended or the window closed.
    void done();

private:
    void Step();
    void RestartSchedule(std::int64_t now);
    void Finish();

    GameWindow& window_;
    sim::Playback playback_;
    double tickNanoseconds_;
    std::int64_t mostTicksPerStep_;

    QTimer timer_;
    QElapsedTimer clock_;
    std::int64_t scheduleStart_ = 0;   // ns on clock_ of the schedule's tick 0
    std::int64_t ticksScheduled_ = 0;  // ticks of the schedule already run
    bool stepping_ = false;
    bool finished_ = false;
};

}  // namespace hopwick
