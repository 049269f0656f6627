#include "ui/Render.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "Pictures.h"

namespace hopwick {

namespace {

// A scaled picture larger than this is drawn straight from its source
// instead of being cached; only a script can make one that big.
constexpr int kLargestCached = 4 * kSurfaceWidth;

// A group of operations is kept as a picture only up to this many surface
// pixels (the game's largest label has 3729); a script's giant label is
// drawn anew.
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

// A label is kept: an opaque fill first that holds the rest, text among
// them. A picture of it then paints the same pixels. Outlined blocks are
// cheaper drawn than kept, and they move.
bool Keepable(const Frame& frame, std::size_t first, std::size_t last) {
    const DrawOp& fill = frame.ops[first];
    if (last - first < 2 || fill.kind != DrawKind::Fill || fill.object < 0 ||
        static_cast<std::size_t>(fill.object) >= kObjectCount ||
        std::int64_t{fill.box.width} * fill.box.height > kLargestKept) {
        return false;
    }
    bool text = false;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (!Contains(fill.box, frame.ops[i].box)) return false;
        text = text || frame.ops[i].kind == DrawKind::Text;
    }
    return text;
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

DrawOp WithOpacity(DrawOp op, std::int32_t opacity) {
    op.opacity = opacity;
    return op;
}

}  // namespace

QFont LabelFont(const DrawOp& text, double scale) {
    QFont font(QString::fromUtf8(kLabelFontFamily.data(), static_cast<qsizetype>(kLabelFontFamily.size())));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(text.fontPixels * scale))));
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
    // The eight pictures at their own size, read once: most frames need them.
    for (std::size_t i = 1; i < kPictureCount; ++i) Source(PictureResource(static_cast<PictureId>(i)));
}

void ScenePainter::Paint(QPainter& painter, const Game& game) {
    ComposeFrame(game, frame_);
    Draw(painter, frame_, ViewAtScale(kSurfaceWidth, 1));
}

// Scaled pictures and labels are made for one scale; another scale makes
// them again, and lines get as thick as a surface pixel.
void ScenePainter::Rescale(double scale) {
    scale_ = scale;
    scaled_.clear();
    for (KeptGroup& kept : kept_) kept.image = QImage();
    outline_.setWidth(LineWidth(view_));
}

void ScenePainter::Draw(QPainter& painter, const Frame& frame, const ViewPlacement& view) {
    view_ = view;
    clip_ = QRect(view.x, view.y, view.width, view.height);
    if (view.scale != scale_) Rescale(view.scale);
    // Operations change the pen, the brush and smoothing; they are put back
    // at the end as save() and restore() would, without a saved state
    // allocated per frame.
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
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
    if (op.opacity < 100) {
        painter.save();
        painter.setOpacity(std::max(0, op.opacity) / 100.0);
        DrawOne(painter, frame, WithOpacity(op, 100));
        painter.restore();
        return;
    }
    switch (op.kind) {
    case DrawKind::Fill:
        painter.fillRect(ToQRect(DeviceBox(view_, op.box)).intersected(clip_), ToQColor(op.fill));
        break;
    case DrawKind::Outline: DrawOutline(painter, op); break;
    case DrawKind::Oval: DrawOval(painter, op); break;
    case DrawKind::Picture: DrawPicture(painter, op); break;
    case DrawKind::Text: DrawText(painter, frame, op); break;
    }
}

// The line lies on the outermost device pixels inside the box, as thick as
// a surface pixel: on the fill's own edge at any scale.
void ScenePainter::DrawOutline(QPainter& painter, const DrawOp& op) {
    const QRect box = ToQRect(DeviceBox(view_, op.box));
    const int line = std::min({LineWidth(view_), box.width(), box.height()});
    if (line <= 0) return;
    const QColor ink = ToQColor(op.ink);
    const QRect sides[] = {
        {box.left(), box.top(), box.width(), line},
        {box.left(), box.bottom() - line + 1, box.width(), line},
        {box.left(), box.top() + line, line, box.height() - 2 * line},
        {box.right() - line + 1, box.top() + line, line, box.height() - 2 * line},
    };
    for (const QRect& side : sides) painter.fillRect(side.intersected(clip_), ink);
}

void ScenePainter::DrawOval(QPainter& painter, const DrawOp& op) {
    const QRect box = ToQRect(DeviceBox(view_, op.box));
    const bool cut = !clip_.contains(box);
    if (cut) painter.setClipRect(clip_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Brush(op.fill));
    if (op.ink != kNoColour) {
        // A pen centred half its width inside the edge stays inside the
        // rectangle, as the filled figure does.
        const double half = LineWidth(view_) / 2.0;
        painter.setPen(Pen(op.ink));
        painter.drawEllipse(QRectF(box).adjusted(half, half, -half, -half));
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(box));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (cut) painter.setClipping(false);
}

void ScenePainter::DrawText(QPainter& painter, const Frame& frame, const DrawOp& op) {
    const std::string_view text = frame.TextOf(op);
    const QRect area = ToQRect(DeviceBox(view_, op.box));
    painter.save();
    painter.setClipRect(area.intersected(clip_));
    painter.setFont(LabelFont(op, view_.scale));
    painter.setPen(ToQColor(op.ink));
    painter.drawText(area, static_cast<int>(TextAlignment(op)),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    painter.restore();
}

bool ScenePainter::KeptGroup::Shows(const Frame& frame, std::size_t first, std::size_t last, QSize size) const {
    if (image.isNull() || image.size() != size || ops.size() != last - first) return false;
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

void ScenePainter::KeptGroup::Keep(const Frame& frame, std::size_t first, std::size_t last, QSize size) {
    const PixelBox& corner = frame.ops[first].box;
    ops.clear();
    text.clear();
    for (std::size_t i = first; i < last; ++i) {
        const DrawOp& op = frame.ops[i];
        ops.push_back(Relative(op, corner, static_cast<std::int32_t>(text.size())));
        text += frame.TextOf(op);
    }
    image = QImage(size, QImage::Format_RGB32);
}

bool ScenePainter::DrawKept(QPainter& painter, const Frame& frame, std::size_t first, std::size_t last) {
    if (!Keepable(frame, first, last)) return false;
    const PixelBox corner = DeviceBox(view_, frame.ops[first].box);
    if (corner.width <= 0 || corner.height <= 0) return true;
    KeptGroup& kept = kept_[static_cast<std::size_t>(frame.ops[first].object)];
    const QSize size(corner.width, corner.height);
    if (!kept.Shows(frame, first, last, size)) {
        kept.Keep(frame, first, last, size);
        // The group drawn as in the frame, with the fill's device corner at
        // the image's origin.
        const ViewPlacement view = view_;
        const QRect clip = clip_;
        view_.x -= corner.x;
        view_.y -= corner.y;
        clip_ = QRect(QPoint(0, 0), size);
        QPainter groupPainter(&kept.image);
        for (std::size_t i = first; i < last; ++i) DrawOne(groupPainter, frame, frame.ops[i]);
        view_ = view;
        clip_ = clip;
    }
    const QRect target = QRect(corner.x, corner.y, corner.width, corner.height).intersected(clip_);
    painter.drawImage(target.topLeft(), kept.image, target.translated(-corner.x, -corner.y));
    return true;
}

void ScenePainter::DrawPicture(QPainter& painter, const DrawOp& op) {
    if (op.picture <= 0 || static_cast<std::size_t>(op.picture) >= kPictureCount) return;
    const auto picture = static_cast<std::size_t>(op.picture);
    const QRect rect = ToQRect(DeviceBox(view_, op.box));
    const QRect shown = rect.intersected(clip_);
    if (shown.isEmpty()) return;
    if (rect.width() > kLargestCached || rect.height() > kLargestCached) {
        const QImage& source = Source(PictureSource(static_cast<PictureId>(picture), rect.size()));
        painter.save();
        painter.setClipRect(shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(rect, source);
        painter.restore();
        return;
    }
    painter.drawImage(shown.topLeft(), Scaled(picture, rect.size()), shown.translated(-rect.topLeft()));
}

// A picture at a size, scaled from the smallest of its renderings that has
// the pixels for it: from its full art, never enlarged from its 1x pixels.
const QImage& ScenePainter::Scaled(std::size_t picture, QSize size) {
    const Key key{picture, size.width(), size.height()};
    if (const auto found = scaled_.find(key); found != scaled_.end()) return found->second;
    if (scaled_.size() >= kCacheLimit) scaled_.clear();
    const QImage& source = Source(PictureSource(static_cast<PictureId>(picture), size));
    const QImage scaled =
        source.size() == size ? source : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled_.emplace(key, scaled).first->second;
}

const QImage& ScenePainter::Source(const QString& path) {
    if (const auto found = sources_.find(path); found != sources_.end()) return found->second;
    QImage image(path);
    // Qt reads "@2x" in a name as a device pixel ratio; here pixels are
    // pixels, scaled to sizes of our own.
    image.setDevicePixelRatio(1);
    return sources_.emplace(path, image.convertToFormat(QImage::Format_ARGB32_Premultiplied)).first->second;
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

QImage ScenePainter::Render(const Game& game, double scale) {
    ComposeFrame(game, frame_);
    const ViewPlacement view = ViewAtScale(frame_.visibleWidth, scale);
    QImage image(view.width, view.height, QImage::Format_RGB32);
    QPainter painter(&image);
    Draw(painter, frame_, view);
    painter.end();
    return image;
}

}  // namespace hopwick
