#pragma once

#include <array>
#include <optional>
#include <string>

#include "frame/Frame.h"

namespace hopwick {

// A move of more than this many twips in one tick, either way, is a jump to
// a new place (a level set up, a group parked, a restart, a lift wrapping
// round): it is drawn where it ends, never smeared across the screen. The
// fastest things that glide, a falling player and the fireball, move well
// under it.
inline constexpr float kLongestGlideTwips = 300;

// Where each object stood before and after the last tick, so that a frame
// shown between two ticks can draw the moving objects on their way. A tick
// that set a level up (a new level, or the same again after a life was
// lost) is a cut: all of it is drawn as it ends. Only drawing uses this;
// the game's state is never touched.
class TickMotion {
public:
    // Around each tick: what stood where before it, and after it.
    void TickStarts(const Game& game);
    void TickEnded(const Game& game);

    // Where to draw the object at `place` in the draw order, `between` of the
    // way (0 to 1) from before the last tick to after it. An object that
    // jumped, appeared in the tick or was moved since is drawn where it is.
    PixelBox BoxAt(const SceneObject& object, std::size_t place, double between) const;

    // Where in twips, left and top, the object at `place` is on its way
    // `between` through the last tick, if it moved in that tick and glides;
    // none if it is drawn where it is.
    struct Twips {
        double left = 0;
        double top = 0;
    };
    std::optional<Twips> GlideAt(const SceneObject& object, std::size_t place, double between) const;

private:
    struct Place {
        float left = 0;
        float top = 0;
        bool visible = false;
    };
    static void Record(const Scene& scene, std::array<Place, kObjectCount>& places);

    std::array<Place, kObjectCount> before_{};
    std::array<Place, kObjectCount> after_{};
    std::string level_;  // the level and the lives before the tick
    std::string lives_;
    bool glides_ = false;  // the last tick can be drawn between its ends
};

// The frame as ComposeFrame makes it, with moving objects drawn `between`
// of the way through the last tick.
void ComposeFrame(const Game& game, const TickMotion& motion, double between, Frame& frame);

}  // namespace hopwick
