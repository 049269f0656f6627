#include "frame/Frame.h"

#include <algorithm>

#include "frame/Motion.h"
#include "base/Convert.h"

namespace hopwick {

namespace {

// Pixel coordinates stay far inside int range whatever a script stores in
// an attribute; anything this far out is off the surface anyway.
constexpr int kFarAway = 1 << 20;

// Every object gives at most three operations (a label's fill, border and
// text), and the background one.
constexpr std::size_t kMostOps = 1 + 3 * kObjectCount;

int ToPixels(double twips) { return std::clamp(ToInt32(twips / kTwipsPerPixel), -kFarAway, kFarAway); }

// Label fonts are given in points; the surface is 96 pixels to the inch
// (1440 twips per inch, 15 per pixel), so 18 pt is 24 pixels.
int PointsToPixels(float points) {
    return std::max(1, static_cast<int>(ToInt32(static_cast<double>(points) * 96.0 / 72.0)));
}

bool IsOnSurface(const PixelBox& box) {
    return box.width > 0 && box.height > 0 && box.x < kSurfaceWidth && box.x + box.width > 0 &&
           box.y < kSurfaceHeight && box.y + box.height > 0;
}

PixelBox Inset(const PixelBox& box, int by) {
    return {box.x + by, box.y + by, box.width - 2 * by, box.height - 2 * by};
}

std::int32_t AlignCode(TextAlign align) {
    switch (align) {
    case TextAlign::Left: return 0;
    case TextAlign::Right: return 1;
    case TextAlign::Center: return 2;
    }
    return 0;
}

class Composer {
public:
    // With a motion, moving objects are drawn `between` of the way through
    // the last tick.
    Composer(Frame& frame, const TickMotion* motion, double between)
        : frame_(frame), motion_(motion), between_(between) {}

    void Object(const SceneObject& object, std::int32_t place) {
        place_ = place;
        const PixelBox box = motion_ != nullptr ? motion_->BoxAt(object, static_cast<std::size_t>(place), between_)
                                                : PixelRect(object);
        if (!object.Visible || !IsOnSurface(box)) return;
        switch (object.Kind) {
        case ObjectKind::Shape: Shape(object, box); break;
        case ObjectKind::Label: Label(object, box); break;
        case ObjectKind::Picture: Picture(object, box); break;
        }
    }

    void Background(OleColor colour) {
        place_ = kSurfaceObject;
        Fill({0, 0, kSurfaceWidth, kSurfaceHeight}, ToRgb(colour));
    }

private:
    DrawOp& Add(DrawKind kind, const PixelBox& box) {
        DrawOp& op = frame_.ops.emplace_back();
        op.kind = kind;
        op.object = place_;
        op.box = box;
        return op;
    }

    void Fill(const PixelBox& box, Rgb colour) { Add(DrawKind::Fill, box).fill = colour; }

    void Outline(const PixelBox& box) { Add(DrawKind::Outline, box).ink = kOutlineColour; }

    void Shape(const SceneObject& shape, const PixelBox& box) {
        if (shape.Shape == Figure::Oval) {
            DrawOp& oval = Add(DrawKind::Oval, box);
            oval.fill = ToRgb(shape.FillColor);
            oval.ink = shape.Outline ? kOutlineColour : kNoColour;
            return;
        }
        Fill(box, ToRgb(shape.FillColor));
        if (shape.Outline) Outline(box);
    }

    // A label is opaque: its back colour, its border inside the edge, then
    // the caption inside the border.
    void Label(const SceneObject& label, const PixelBox& box) {
        const Rgb back = ToRgb(label.BackColor);
        Fill(box, back);
        PixelBox textArea = box;
        if (label.Border) {
            Outline(box);
            textArea = Inset(box, 1);
        }
        if (label.Caption.empty() || textArea.width <= 0 || textArea.height <= 0) return;
        DrawOp& text = Add(DrawKind::Text, textArea);
        text.fill = back;
        text.ink = ToRgb(label.ForeColor);
        text.fontPixels = PointsToPixels(label.FontPoints);
        text.bold = label.Bold ? 1 : 0;
        text.align = AlignCode(label.Alignment);
        text.textStart = static_cast<std::int32_t>(frame_.text.size());
        text.textLength = static_cast<std::int32_t>(label.Caption.size());
        frame_.text += label.Caption;
    }

    void Picture(const SceneObject& picture, const PixelBox& box) {
        if (picture.Picture == PictureId::None) return;
        Add(DrawKind::Picture, box).picture = static_cast<std::int32_t>(picture.Picture);
    }

    Frame& frame_;
    const TickMotion* motion_;
    double between_;
    std::int32_t place_ = kSurfaceObject;
};

void Compose(const Game& game, const TickMotion* motion, double between, Frame& frame) {
    frame.ops.clear();
    frame.text.clear();
    frame.ops.reserve(kMostOps);
    frame.visibleWidth = VisibleWidth(game.Form1.Width);

    Composer composer(frame, motion, between);
    composer.Background(game.Form1.BackColor);
    const Scene::ConstDrawList order = game.scene.DrawOrder();
    // Last in the list is drawn first, so that earlier objects cover it.
    for (std::size_t place = order.size(); place-- > 0;) {
        composer.Object(*order[place], static_cast<std::int32_t>(place));
    }
    frame.glide.assign(frame.ops.size() * 2, 0.0f);
    if (motion == nullptr) return;
    for (std::size_t i = 0; i < frame.ops.size(); ++i) {
        const auto place = static_cast<std::size_t>(frame.ops[i].object);
        if (frame.ops[i].object == kSurfaceObject || place >= order.size()) continue;
        const SceneObject& object = *order[place];
        const std::optional<TickMotion::Twips> on = motion->GlideAt(object, place, between);
        if (!on) continue;
        const PixelBox box = PixelRectAt(object, on->left, on->top);
        frame.glide[2 * i] = static_cast<float>(on->left / kTwipsPerPixel - box.x);
        frame.glide[2 * i + 1] = static_cast<float>(on->top / kTwipsPerPixel - box.y);
    }
}

}  // namespace

void AddGhost(const Game& game, const Game& ghost, Frame& frame) {
    const int level = game.CurrentLevel();
    const SceneObject& player = ghost.scene.Tovik;
    if (level == kNoLevel || ghost.CurrentLevel() != level || !player.Visible || player.Picture == PictureId::None) {
        return;
    }
    const PixelBox box = PixelRect(player);
    if (!IsOnSurface(box)) return;
    DrawOp op;
    op.kind = DrawKind::Picture;
    op.object = kGhostObject;
    op.box = box;
    op.picture = static_cast<std::int32_t>(player.Picture);
    op.opacity = kGhostOpacity;
    // Under the player's own picture, over everything drawn before it.
    const Scene::ConstDrawList order = game.scene.DrawOrder();
    const auto place =
        static_cast<std::int32_t>(std::find(order.begin(), order.end(), &game.scene.Tovik) - order.begin());
    const auto under = std::find_if(frame.ops.begin(), frame.ops.end(), [&](const DrawOp& drawn) {
        return drawn.object >= 0 && drawn.object <= place;
    });
    frame.ops.insert(under, op);
}

PixelBox PixelRect(const SceneObject& object) { return PixelRectAt(object, object.Left, object.Top); }

PixelBox PixelRectAt(const SceneObject& object, double left, double top) {
    const int x0 = ToPixels(left);
    const int y0 = ToPixels(top);
    const int x1 = ToPixels(left + static_cast<double>(object.Width));
    const int y1 = ToPixels(top + static_cast<double>(object.Height));
    return {x0, y0, x1 - x0, y1 - y0};
}

int VisibleWidth(float formWidth, int frameSides) {
    const int outer = ToInt32(static_cast<double>(formWidth) / kTwipsPerPixel);
    // At the surface's full width the window is made as wide as the surface
    // shows: its frame comes off only a width the game narrowed.
    if (outer >= kSurfaceWidth) return kSurfaceWidth;
    // In 64 bits: the outer width may be the most negative int.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{outer} - frameSides, 1, kSurfaceWidth));
}

Rgb ToRgb(OleColor colour) {
    return static_cast<Rgb>(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
}

void ComposeFrame(const Game& game, Frame& frame) { Compose(game, nullptr, 1, frame); }

void ComposeFrame(const Game& game, const TickMotion& motion, double between, Frame& frame) {
    Compose(game, &motion, between, frame);
}

}  // namespace hopwick
