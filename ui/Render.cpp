#include "ui/Render.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include "Pictures.h"

namespace hopwick {

namespace {

// A scaled picture larger than this is drawn straight from its source
// instead of being cached; only a script can make one that big.
constexpr int kLargestCached = 4 * kSurfaceWidth;

// A group of operations is kept as a picture only up to this many pixels
// (the game's largest label has 3729); a script's giant label is drawn anew.
constexpr std::int64_t kLargestKept = 256 * 256;

// The cache only grows when objects change size, which the game does with a
// handful of sizes; a script that keeps resizing must not eat the memory.
constexpr std::size_t kCacheLimit = 64;

Qt::Alignment TextAlignment(const DrawOp& text) {
    switch (text.align) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void DrawText(QPainter& painter, const Frame& frame, const DrawOp& op) {
    const std::string_view text = frame.TextOf(op);
    const QRect area = ToQRect(op.box);
    painter.save();
    painter.setClipRect(area);
    painter.setFont(LabelFont(op));
    painter.setPen(ToQColor(op.ink));
    painter.drawText(area, static_cast<int>(TextAlignment(op)),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter.restore();
}

bool Contains(const PixelBox& outer, const PixelBox& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The end of the run of operations that belong to the same object as `first`.
std::size_t GroupEnd(const Frame& frame, std::size_t first) {
    std::size_t last = first + 1;
    while (last < frame.ops.size() && frame.ops[last].object == frame.ops[first].object) ++last;
    return last;
}

// A group is opaque and self-contained when it starts by filling a box that
// holds all the rest: then a picture of it paints the same pixels.
bool Keepable(const Frame& frame, std::size_t first, std::size_t last) {
    const DrawOp& fill = frame.ops[first];
    if (last - first < 2 || fill.kind != DrawKind::Fill || fill.object < 0 ||
        static_cast<std::size_t>(fill.object) >= kObjectCount ||
        std::int64_t{fill.box.width} * fill.box.height > kLargestKept) {
        return false;
    }
    for (std::size_t i = first + 1; i < last; ++i) {
        if (!Contains(fill.box, frame.ops[i].box)) return false;
    }
    return true;
}

// An operation of a group as the kept copy holds it: its box from the group's
// corner, its text counted from the group's first.
DrawOp Relative(const DrawOp& op, const PixelBox& corner, std::int32_t textStart) {
    DrawOp relative = op;
    relative.box.x -= corner.x;
    relative.box.y -= corner.y;
    relative.textStart = textStart;
    return relative;
}

}  // namespace

QFont LabelFont(const DrawOp& text) {
    QFont font(QString::fromUtf8(kLabelFontFamily.data(), static_cast<qsizetype>(kLabelFontFamily.size())));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(text.fontPixels);
    font.setBold(text.bold != 0);
    // Plain grey-level smoothing everywhere, so the window and a rendered
    // image agree pixel for pixel.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

QColor ToQColor(Rgb colour) { return QColor::fromRgb(static_cast<QRgb>(colour)); }

QRect ToQRect(const PixelBox& box) { return QRect(box.x, box.y, box.width, box.height); }

std::size_t ScenePainter::KeyHash::operator()(const Key& key) const {
    return (key.picture * 1000003u) ^ (static_cast<std::size_t>(key.width) << 20) ^
           static_cast<std::size_t>(key.height);
}

ScenePainter::ScenePainter() : outline_(ToQColor(kOutlineColour), 1) {
    for (std::size_t i = 1; i < kPictureCount; ++i) {
        const QString path = PictureResource(static_cast<PictureId>(i));
        sources_[i] = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

void ScenePainter::Paint(QPainter& painter, const Game& game) {
    ComposeFrame(game, frame_);
    Draw(painter, frame_);
}

void ScenePainter::Draw(QPainter& painter, const Frame& frame) {
    // Operations change the pen, the brush and smoothing; they are put back
    // at the end as save() and restore() would, without a saved state
    // allocated per frame.
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    for (std::size_t first = 0; first < frame.ops.size();) {
        const std::size_t last = GroupEnd(frame, first);
        if (!DrawKept(painter, frame, first, last)) {
            for (std::size_t i = first; i < last; ++i) DrawOne(painter, frame, frame.ops[i]);
        }
        first = last;
    }
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void ScenePainter::DrawOne(QPainter& painter, const Frame& frame, const DrawOp& op) {
    switch (op.kind) {
    case DrawKind::Fill:
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillRect(ToQRect(op.box), ToQColor(op.fill));
        break;
    case DrawKind::Outline:
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Pen(op.ink));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ToQRect(op.box).adjusted(0, 0, -1, -1));
        break;
    case DrawKind::Oval: DrawOval(painter, op); break;
    case DrawKind::Picture: DrawPicture(painter, op); break;
    case DrawKind::Text: DrawText(painter, frame, op); break;
    }
}

void ScenePainter::DrawOval(QPainter& painter, const DrawOp& op) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Brush(op.fill));
    if (op.ink != kNoColour) {
        // A one-pixel pen centred half a pixel inside the edge stays inside
        // the rectangle, as the filled figure does.
        painter.setPen(Pen(op.ink));
        painter.drawEllipse(QRectF(ToQRect(op.box)).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(ToQRect(op.box)));
    }
}

bool ScenePainter::KeptGroup::Shows(const Frame& frame, std::size_t first, std::size_t last) const {
    if (image.isNull() || ops.size() != last - first) return false;
    const PixelBox& corner = frame.ops[first].box;
    std::int32_t textStart = 0;
    for (std::size_t i = first; i < last; ++i) {
        const DrawOp& op = frame.ops[i];
        const DrawOp relative = Relative(op, corner, textStart);
        if (relative != ops[i - first] || text.compare(static_cast<std::size_t>(relative.textStart),
                                                        static_cast<std::size_t>(relative.textLength),
                                                        frame.TextOf(op)) != 0) {
            return false;
        }
        textStart += op.textLength;
    }
    return true;
}

void ScenePainter::KeptGroup::Keep(const Frame& frame, std::size_t first, std::size_t last) {
    const PixelBox& corner = frame.ops[first].box;
    ops.clear();
    text.clear();
    for (std::size_t i = first; i < last; ++i) {
        const DrawOp& op = frame.ops[i];
        ops.push_back(Relative(op, corner, static_cast<std::int32_t>(text.size())));
        text += frame.TextOf(op);
    }
    image = QImage(corner.width, corner.height, QImage::Format_RGB32);
}

bool ScenePainter::DrawKept(QPainter& painter, const Frame& frame, std::size_t first, std::size_t last) {
    if (!Keepable(frame, first, last)) return false;
    const PixelBox& corner = frame.ops[first].box;
    KeptGroup& kept = kept_[static_cast<std::size_t>(frame.ops[first].object)];
    if (!kept.Shows(frame, first, last)) {
        kept.Keep(frame, first, last);
        QPainter groupPainter(&kept.image);
        groupPainter.translate(-corner.x, -corner.y);
        for (std::size_t i = first; i < last; ++i) DrawOne(groupPainter, frame, frame.ops[i]);
    }
    painter.drawImage(QPoint(corner.x, corner.y), kept.image);
    return true;
}

void ScenePainter::DrawPicture(QPainter& painter, const DrawOp& op) {
    if (op.picture <= 0 || static_cast<std::size_t>(op.picture) >= kPictureCount) return;
    const auto picture = static_cast<std::size_t>(op.picture);
    const QImage& source = sources_[picture];
    if (source.isNull()) return;
    const QRect rect = ToQRect(op.box);
    if (rect.width() > kLargestCached || rect.height() > kLargestCached) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, source);
        painter.restore();
        return;
    }
    painter.drawImage(rect.topLeft(), Scaled(picture, rect.size()));
}

const QImage& ScenePainter::Scaled(std::size_t picture, QSize size) {
    const Key key{picture, size.width(), size.height()};
    if (const auto found = scaled_.find(key); found != scaled_.end()) return found->second;
    if (scaled_.size() >= kCacheLimit) scaled_.clear();
    return scaled_.emplace(key, sources_[picture].scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
        .first->second;
}

const QBrush& ScenePainter::Brush(Rgb colour) {
    if (const auto found = brushes_.find(colour); found != brushes_.end()) return found->second;
    if (brushes_.size() >= kCacheLimit) brushes_.clear();
    return brushes_.emplace(colour, QBrush(ToQColor(colour))).first->second;
}

// Outlines are all one colour; a pen of another is made only when that changes.
const QPen& ScenePainter::Pen(Rgb colour) {
    if (outline_.color() != ToQColor(colour)) outline_.setColor(ToQColor(colour));
    return outline_;
}

QImage ScenePainter::Render(const Game& game) {
    ComposeFrame(game, frame_);
    QImage image(frame_.visibleWidth, kSurfaceHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    Draw(painter, frame_);
    painter.end();
    return image;
}

}  // namespace hopwick
