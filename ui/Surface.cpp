/*
 * Shows composed frames in a widget through a shared ScenePainter, painting in device pixels.
 * PlaceView fits the view inside the widget's device size, and the rest is filled with bars.
 * ShowFrame repaints only the view's widget rectangle unless a width change has left the whole
 * widget pending. The pause hint, when set, darkens the view and writes "Paused" over it.
 */
#include "ui/Surface.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace hopwick {

Surface::Surface(std::function<const Frame&()> compose, ScenePainter& painter, QWidget* parent)
    : QWidget(parent), compose_(std::move(compose)), painter_(painter) {
    setObjectName(QStringLiteral("surface"));
    // paintEvent covers every pixel of the widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void Surface::SetVisibleWidth(int columns) {
    if (columns == visibleWidth_) return;
    visibleWidth_ = columns;
    // A width change moves the view, so the next paint must also redraw the bars.
    wholePending_ = true;
    update();
}

QSize Surface::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    // Sizes round to the nearest device pixel. For example, 801 widget pixels at a ratio of 1.25
    // give 1001.25, which rounds to 1001.
    return {static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio))};
}

ViewPlacement Surface::Placement() const {
    const QSize device = DeviceSize();
    return PlaceView(device.width(), device.height(), visibleWidth_);
}

// The widget's pixels that the view touches, in its own coordinates.
QRect Surface::ViewRect(const ViewPlacement& view) const {
    const qreal ratio = devicePixelRatioF();
    // toAlignedRect rounds outward, so a view edge at a fractional widget pixel is still covered.
    // For example, x 3 at ratio 2 is 1.5, which includes pixel 1.
    return QRectF(view.x / ratio, view.y / ratio, view.width / ratio, view.height / ratio).toAlignedRect();
}

void Surface::ShowFrame() {
    // repaint paints at once rather than waiting for the event loop, so the frame shows before
    // ShowFrame returns.
    if (wholePending_) repaint();
    else repaint(ViewRect(Placement()));
}

void Surface::SetPausedHint(const QString& hint) {
    if (hint == pausedHint_) return;
    pausedHint_ = hint;
    update();
}

void Surface::DrawPaused(QPainter& painter, const ViewPlacement& view) const {
    const QRect area(view.x, view.y, view.width, view.height);
    // A translucent black, so the frame stays visible under the text.
    painter.fillRect(area, QColor(0, 0, 0, 150));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // The title scales with the view, with a floor of 12 pixels. For example, a view 360 high
    // gives 40.
    font.setPixelSize(std::max(12, view.height / 9));
    painter.setFont(font);
    const QRect upper(area.left(), area.top(), area.width(), area.height() / 2);
    painter.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, tr("Paused"));
    font.setBold(false);
    font.setPixelSize(std::max(10, view.height / 24));
    painter.setFont(font);
    const QRect lower(area.left(), area.center().y() + view.height / 24, area.width(), area.height() / 2);
    painter.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, pausedHint_);
}

void Surface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const ViewPlacement view = Placement();
    // Device pixels from here on, so the view and the bars meet exactly.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter_.Draw(painter, compose_(), view);
    if (!pausedHint_.isEmpty()) DrawPaused(painter, view);

    // A new frame repaints the view alone; the bars only when uncovered.
    if (ViewRect(view).contains(event->rect())) return;
    // The bars are drawn below, so the pending whole repaint is done.
    wholePending_ = false;
    const QSize area = DeviceSize();
    const QColor bar = QColor::fromRgb(kBarColour);
    // The left and right bars span the full height. The top and bottom bars span only the view's
    // width between them, so no pixel is filled twice.
    painter.fillRect(0, 0, view.x, area.height(), bar);
    painter.fillRect(view.x + view.width, 0, area.width() - view.x - view.width, area.height(), bar);
    painter.fillRect(view.x, 0, view.width, view.y, bar);
    painter.fillRect(view.x, view.y + view.height, view.width, area.height() - view.y - view.height, bar);
}

}  // namespace hopwick
