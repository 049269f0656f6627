#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class QWidget;
class QWindow;

namespace hopwick {

// Calls for one frame each time the display can show a new one. On Wayland
// that is the compositor's frame callback (QWindow::requestUpdate). X11
// raster windows have no display clock, so there frames come on a timer at
// the screen's refresh rate, on a grid that does not drift.
class FrameClock final : public QObject {
public:
    // Called with how long ago, in ns, the moment the frame is for passed.
    using Present = std::function<void(std::int64_t lateNs)>;

    enum class Source { DisplayCallbacks, RefreshTimer };

    FrameClock(QWidget& window, Present present);

    void Start();
    void Stop();
    bool running() const { return running_; }
    Source source() const { return source_; }

    // The screen's refresh period, which the refresh timer keeps.
    std::int64_t periodNs() const { return periodNs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnBeat();
    void ScheduleBeat();
    QWindow* Window() const;

    QWidget& window_;
    Present present_;
    Source source_;
    bool running_ = false;
    bool requested_ = false;  // an update request of ours is on its way

    QTimer timer_;
    std::int64_t periodNs_ = 0;
    std::int64_t gridStartNs_ = 0;
    std::int64_t lastBeat_ = -1;
};

}  // namespace hopwick
