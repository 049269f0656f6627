/*
 * Records each object's left, top and visibility by its place in the draw order before and after a
 * tick, along with the level and lives captions, then works out from the two records where a
 * moving object is drawn part of the way through the tick. TickStarts must run before the tick and
 * TickEnded after it, in that order; BoxAt and GlideAt read both records.
 */
#include "frame/Motion.h"

#include <algorithm>
#include <cmath>

namespace hopwick {

void TickMotion::Record(const Scene& scene, std::array<Place, kObjectCount>& places) {
    const Scene::ConstDrawList order = scene.DrawOrder();
    for (std::size_t place = 0; place < order.size(); ++place) {
        // Entries are matched by position in the draw order, not by object, so before_[i] and
        // after_[i] describe the same object only while the tick leaves that order alone.
        places[place] = {order[place]->Left, order[place]->Top, order[place]->Visible};
    }
}

void TickMotion::TickStarts(const Game& game) {
    Record(game.scene, before_);
    level_ = game.Form1.Caption;
    lives_ = game.scene.livesLabel.Caption;
}

void TickMotion::TickEnded(const Game& game) {
    Record(game.scene, after_);
    // A changed level caption or lives caption means the tick set a level up, so nothing in it
    // glides.
    glides_ = game.Form1.Caption == level_ && game.scene.livesLabel.Caption == lives_;
}

PixelBox TickMotion::BoxAt(const SceneObject& object, std::size_t place, double between) const {
    const PixelBox now = PixelRect(object);
    const std::optional<Twips> on = GlideAt(object, place, between);
    if (!on) return now;
    const PixelBox at = PixelRectAt(object, on->left, on->top);
    // The size stays that of the object now: only its place glides.
    return {at.x, at.y, now.width, now.height};
}

std::optional<TickMotion::Twips> TickMotion::GlideAt(const SceneObject& object, std::size_t place,
                                                     double between) const {
    // A place past the recorded array has nothing to glide from.
    if (!glides_ || place >= kObjectCount) return std::nullopt;
    const Place& from = before_[place];
    const Place& to = after_[place];
    // A move after TickEnded, by a key or a script, makes the recorded end stale, so the object is
    // drawn where it now is.
    const bool movedSince = object.Left != to.left || object.Top != to.top;
    const float dx = to.left - from.left;
    const float dy = to.top - from.top;
    if (movedSince || !from.visible || (dx == 0 && dy == 0) ||
        !(std::abs(dx) <= kLongestGlideTwips && std::abs(dy) <= kLongestGlideTwips)) {
        return std::nullopt;
    }
    // Values outside 0 to 1 are clamped to the ends. For example, dx 120 at between 0.25 gives
    // from.left + 30.
    const double t = std::clamp(between, 0.0, 1.0);
    return Twips{from.left + dx * t, from.top + dy * t};
}

}  // namespace hopwick
