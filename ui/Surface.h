#pragma once

#include <QWidget>

#include <functional>

#include "frame/View.h"
#include "ui/Render.h"

namespace hopwick {

// The window's client area below the menu bar: the visible part of the
// surface scaled to fit, painted at device resolution, with bars where the
// aspect leaves room.
class Surface final : public QWidget {
public:
    // Dark enough to tell from the black of the last levels' halls and far
    // from the sky's cyan, so the edges of the play area always show.
    static constexpr QRgb kBarColour = 0x333333;

    // `compose` gives the frame to show at the moment of the paint.
    Surface(std::function<const Frame&()> compose, ScenePainter& painter, QWidget* parent);

    // How many columns of the surface, from the left, are shown.
    void SetVisibleWidth(int columns);
    int visibleWidth() const { return visibleWidth_; }

    // The visible part's place in this widget's device pixels, as now sized.
    ViewPlacement Placement() const;

    // Paints a new frame now: only the view, the bars stay as they are.
    void ShowFrame();

    // While paused the frame is dimmed under "Paused" and `hint` (how to
    // play on), drawn over the scene, not in it; an empty hint for none.
    void SetPausedHint(const QString& hint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize DeviceSize() const;
    QRect ViewRect(const ViewPlacement& view) const;
    void DrawPaused(QPainter& painter, const ViewPlacement& view) const;

    std::function<const Frame&()> compose_;
    ScenePainter& painter_;
    int visibleWidth_ = kSurfaceWidth;
    // The view changed its size: the next frame repaints the bars too, so
    // that no pixel of the last view is left beside the new one.
    bool wholePending_ = false;
    QString pausedHint_;
};

}  // namespace hopwick
