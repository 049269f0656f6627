#include "ui/Render.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

#include "Pictures.h"
#include "scene/Convert.h"

namespace hopwick {

namespace {

// Pixel coordinates stay far inside int range whatever a script stores in
// an attribute; anything this far out is off the surface anyway.
constexpr int kFarAway = 1 << 20;

// A scaled picture larger than this is drawn straight from its source
// instead of being cached; only a script can make one that big.
constexpr int kLargestCached = 4 * kSurfaceWidth;

// The cache only grows when objects change size, which the game does with a
// handful of sizes; a script that keeps resizing must not eat the memory.
constexpr std::size_t kCacheLimit = 64;

int ToPixels(double twips) {
    return std::clamp(ToInt32(twips / kTwipsPerPixel), -kFarAway, kFarAway);
}

// Label fonts are given in points; the surface is 96 pixels to the inch
// (1440 twips per inch, 15 per pixel), so 18 pt is 24 pixels.
int PointsToPixels(float points) {
    return std::max(1, static_cast<int>(ToInt32(static_cast<double>(points) * 96.0 / 72.0)));
}

QFont LabelFont(const SceneObject& label) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(PointsToPixels(label.FontPoints));
    font.setBold(label.Bold);
    // DejaVu runs wider than the narrow face the labels were sized for;
    // a pixel less between letters keeps "Score:" inside its box.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    // Plain grey-level smoothing everywhere, so the window and a rendered
    // image agree pixel for pixel.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

Qt::Alignment ToQtAlignment(TextAlign align) {
    switch (align) {
    case TextAlign::Left: return Qt::AlignLeft;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Center: return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

}  // namespace

QColor ToQColor(OleColor colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QRect PixelRect(const SceneObject& object) {
    const double left = object.Left;
    const double top = object.Top;
    const int x0 = ToPixels(left);
    const int y0 = ToPixels(top);
    const int x1 = ToPixels(left + static_cast<double>(object.Width));
    const int y1 = ToPixels(top + static_cast<double>(object.Height));
    return QRect(QPoint(x0, y0), QSize(x1 - x0, y1 - y0));
}

std::size_t ScenePainter::KeyHash::operator()(const Key& key) const {
    return (static_cast<std::size_t>(key.picture) * 1000003u) ^ (static_cast<std::size_t>(key.width) << 20) ^
           static_cast<std::size_t>(key.height);
}

ScenePainter::ScenePainter() : outline_(Qt::black, 1) {
    for (std::size_t i = 1; i < kPictureCount; ++i) {
        const QString path = PictureResource(static_cast<PictureId>(i));
        sources_[i] = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

void ScenePainter::Paint(QPainter& painter, const Game& game) { Paint(painter, game.scene, game.Form1.BackColor); }

void ScenePainter::Paint(QPainter& painter, const Scene& scene, OleColor background) {
    const QRect surface(0, 0, kSurfaceWidth, kSurfaceHeight);
    // Shapes change the pen, the brush and smoothing; they are put back at
    // the end as save() and restore() would, without a saved state allocated
    // per frame.
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.fillRect(surface, ToQColor(background));
    const Scene::ConstDrawList order = scene.DrawOrder();
    // Last in the list is drawn first, so that earlier objects cover it.
    for (std::size_t place = order.size(); place-- > 0;) {
        const SceneObject& object = *order[place];
        if (!object.Visible) continue;
        const QRect rect = PixelRect(object);
        if (rect.isEmpty() || !rect.intersects(surface)) continue;
        switch (object.Kind) {
        case ObjectKind::Shape: PaintShape(painter, object, rect); break;
        case ObjectKind::Label: PaintLabel(painter, object, rect, place); break;
        case ObjectKind::Picture: PaintPicture(painter, object, rect); break;
        }
    }
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void ScenePainter::PaintShape(QPainter& painter, const SceneObject& object, const QRect& rect) {
    const QColor fill = ToQColor(object.FillColor);
    if (object.Shape == Figure::Rectangle) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(rect, fill);
        if (object.Outline) {
            painter.setPen(outline_);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Brush(object.FillColor));
    if (object.Outline) {
        // A one-pixel pen centred half a pixel inside the edge stays inside
        // the rectangle, as the filled figure does.
        painter.setPen(outline_);
        painter.drawEllipse(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(rect));
    }
}

bool ScenePainter::DrawnLabel::Shows(const SceneObject& label, QSize labelSize) const {
    return !image.isNull() && size == labelSize && caption == label.Caption && back == label.BackColor &&
           fore == label.ForeColor && alignment == label.Alignment && points == label.FontPoints &&
           bold == label.Bold && border == label.Border;
}

// A label is opaque and draws nothing outside its rectangle, so a picture of
// it, made when it changes, paints the same pixels.
void ScenePainter::PaintLabel(QPainter& painter, const SceneObject& object, const QRect& rect, std::size_t place) {
    if (rect.width() > kLargestCached || rect.height() > kLargestCached) {
        DrawLabel(painter, object, rect);
        return;
    }
    DrawnLabel& drawn = labels_[place];
    if (!drawn.Shows(object, rect.size())) {
        drawn.caption = object.Caption;
        drawn.size = rect.size();
        drawn.back = object.BackColor;
        drawn.fore = object.ForeColor;
        drawn.alignment = object.Alignment;
        drawn.points = object.FontPoints;
        drawn.bold = object.Bold;
        drawn.border = object.Border;
        drawn.image = QImage(rect.size(), QImage::Format_RGB32);
        QPainter labelPainter(&drawn.image);
        DrawLabel(labelPainter, object, QRect(QPoint(0, 0), rect.size()));
    }
    painter.drawImage(rect.topLeft(), drawn.image);
}

void ScenePainter::DrawLabel(QPainter& painter, const SceneObject& object, const QRect& rect) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect, ToQColor(object.BackColor));
    QRect textArea = rect;
    if (object.Border) {
        painter.setPen(outline_);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        textArea = rect.adjusted(1, 1, -1, -1);
    }
    if (object.Caption.empty()) return;
    painter.save();
    painter.setClipRect(textArea);
    painter.setFont(LabelFont(object));
    painter.setPen(ToQColor(object.ForeColor));
    painter.drawText(textArea, static_cast<int>(ToQtAlignment(object.Alignment) | Qt::AlignVCenter),
                     QString::fromStdString(object.Caption));
    painter.restore();
}

void ScenePainter::PaintPicture(QPainter& painter, const SceneObject& object, const QRect& rect) {
    if (object.Picture == PictureId::None) return;
    const QImage& source = sources_[static_cast<std::size_t>(object.Picture)];
    if (source.isNull()) return;
    if (rect.width() > kLargestCached || rect.height() > kLargestCached) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, source);
        painter.restore();
        return;
    }
    painter.drawImage(rect.topLeft(), Scaled(object.Picture, rect.size()));
}

const QImage& ScenePainter::Scaled(PictureId picture, QSize size) {
    const Key key{picture, size.width(), size.height()};
    if (const auto found = scaled_.find(key); found != scaled_.end()) return found->second;
    if (scaled_.size() >= kCacheLimit) scaled_.clear();
    const QImage& source = sources_[static_cast<std::size_t>(picture)];
    return scaled_.emplace(key, source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
        .first->second;
}

const QBrush& ScenePainter::Brush(OleColor colour) {
    if (const auto found = brushes_.find(colour); found != brushes_.end()) return found->second;
    if (brushes_.size() >= kCacheLimit) brushes_.clear();
    return brushes_.emplace(colour, QBrush(ToQColor(colour))).first->second;
}

QImage ScenePainter::Render(const Game& game) {
    QImage image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    Paint(painter, game);
    painter.end();
    return image;
}

}  // namespace hopwick
