#include "ui/Surface.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace hopwick {

Surface::Surface(std::function<const Frame&()> compose, ScenePainter& painter, QWidget* parent)
    : QWidget(parent), compose_(std::move(compose)), painter_(painter) {
    setObjectName(QStringLiteral("surface"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void Surface::SetVisibleWidth(int columns) {
    if (columns == visibleWidth_) return;
    visibleWidth_ = columns;
    wholePending_ = true;
    update();
}

QSize Surface::DeviceSize() const {
    const qreal ratio = devicePixelRatioF();
    return {static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio))};
}

ViewPlacement Surface::Placement() const {
    const QSize device = DeviceSize();
    return PlaceView(device.width(), device.height(), visibleWidth_);
}

// The widget's pixels that the view touches, in its own coordinates.
QRect Surface::ViewRect(const ViewPlacement& view) const {
    const qreal ratio = devicePixelRatioF();
    return QRectF(view.x / ratio, view.y / ratio, view.width / ratio, view.height / ratio).toAlignedRect();
}

void Surface::ShowFrame() {
    if (wholePending_) repaint();
    else repaint(ViewRect(Placement()));
}

void Surface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const ViewPlacement view = Placement();
    // Device pixels from here on, so the view and the bars meet exactly.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter_.Draw(painter, compose_(), view);

    // A new frame repaints the view alone; the bars only when uncovered.
    if (ViewRect(view).contains(event->rect())) return;
    wholePending_ = false;
    const QSize area = DeviceSize();
    const QColor bar = QColor::fromRgb(kBarColour);
    painter.fillRect(0, 0, view.x, area.height(), bar);
    painter.fillRect(view.x + view.width, 0, area.width() - view.x - view.width, area.height(), bar);
    painter.fillRect(view.x, 0, view.width, view.y, bar);
    painter.fillRect(view.x, view.y + view.height, view.width, area.height() - view.y - view.height, bar);
}

}  // namespace hopwick
