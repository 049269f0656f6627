#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/Game.h"
#include "scene/Sizes.h"

// What one frame shows, composed once in plain C++ and turned into pixels by
// each front end (the Qt painter, a browser's canvas). Everything about the
// look is decided here: what is drawn, where, in which colour and order;
// a front end only rasterises the operations in turn.
namespace hopwick {

// The drawing surface in pixels, at 15 twips to a pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kSurfaceWidth = static_cast<int>(sizes::kSurface.width) / kTwipsPerPixel;
inline constexpr int kSurfaceHeight = static_cast<int>(sizes::kSurface.height) / kTwipsPerPixel;
static_assert(kSurfaceWidth * kTwipsPerPixel == sizes::kSurface.width &&
              kSurfaceHeight * kTwipsPerPixel == sizes::kSurface.height,
              "the surface is whole pixels");

// The labels' face, for every size and weight. Its bold digits at 24 pixels
// (18 pt) are 80 pixels for six, 9 to spare in the score's 89-pixel box, and
// "Score:" and "Lives: 3" fit theirs.
inline constexpr std::string_view kLabelFontFamily = "Liberation Sans";

// A rectangle on the surface in whole pixels; x and y are its top-left corner.
struct PixelBox {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PixelBox&) const = default;
};

// The pixel rectangle of an object: each edge converted on its own (halves to
// even), so objects that meet in twips meet on screen.
PixelBox PixelRect(const SceneObject& object);
// The same with the object's left and top edges at other places, in twips.
PixelBox PixelRectAt(const SceneObject& object, double left, double top);

// The columns of the surface, from the left, that a window shows when the
// game sets its outer width to `formWidth` twips and the window's frame
// takes `frameSides` pixels of it: at least one, at most the whole surface,
// and the whole surface while the outer width is the surface's.
int VisibleWidth(float formWidth, int frameSides = 0);

// A colour as 0xRRGGBB (OLE colours are 0x00BBGGRR); kNoColour for none.
using Rgb = std::int32_t;
inline constexpr Rgb kNoColour = -1;
inline constexpr Rgb kOutlineColour = 0x000000;
Rgb ToRgb(OleColor colour);

enum class DrawKind : std::int32_t {
    // `box` filled with `fill`.
    Fill = 1,
    // A one-pixel line of `ink` on the outermost pixels inside `box`.
    Outline = 2,
    // The ellipse inscribed in `box`, filled with `fill`, smoothed. With an
    // `ink`, the ellipse inscribed half a pixel inside `box` instead, filled
    // and traced with a one-pixel line of `ink`, so the line stays inside.
    Oval = 3,
    // Picture number `picture` (a PictureId) stretched to `box`, its
    // transparent pixels leaving what lies beneath.
    Picture = 4,
    // Bytes [textStart, textStart + textLength) of Frame::text (UTF-8) in
    // `ink`, kLabelFontFamily at `fontPixels` pixels, bold when `bold` is 1,
    // placed in `box` by `align` (0 left, 1 right, 2 centre) and centred
    // vertically, clipped to `box`. `box` is already filled with the opaque
    // `fill`, so a front end may keep the run as a picture on that colour.
    Text = 5,
};

// One operation: fifteen 32-bit integers, so that a frame's operations are
// one flat array that JavaScript can read from the WebAssembly heap.
struct DrawOp {
    DrawKind kind = DrawKind::Fill;
    // The object's place in the draw order (0 is on top), so that a front end
    // can match an object's operations in two frames; kSurfaceObject for the
    // background.
    std::int32_t object = 0;
    PixelBox box;
    Rgb fill = kNoColour;
    Rgb ink = kNoColour;
    std::int32_t picture = 0;
    std::int32_t fontPixels = 0;
    std::int32_t bold = 0;
    std::int32_t align = 0;
    std::int32_t textStart = 0;
    std::int32_t textLength = 0;
    // In percent: below 100 what lies beneath shows through (the ghost).
    std::int32_t opacity = 100;

    bool operator==(const DrawOp&) const = default;
};
inline constexpr std::int32_t kSurfaceObject = -1;
inline constexpr std::int32_t kGhostObject = -2;
static_assert(std::is_standard_layout_v<DrawOp> && sizeof(DrawOp) == 15 * sizeof(std::int32_t));

// A composed frame. Kept from frame to frame, it reuses its memory: after
// the first frame composing allocates nothing.
struct Frame {
    std::vector<DrawOp> ops;  // in drawing order, later ones over earlier
    std::string text;         // the bytes of the Text operations
    // The columns the window's width leaves visible, without a frame.
    int visibleWidth = kSurfaceWidth;
    // Two floats an operation (x0, y0, x1, y1, ...): how far, in surface
    // pixels right and down, the object it draws lies past the whole pixels
    // of its box while it glides between ticks, which a screen finer than
    // the surface can show; 0 for objects at rest.
    std::vector<float> glide;

    std::string_view TextOf(const DrawOp& op) const {
        return std::string_view(text).substr(static_cast<std::size_t>(op.textStart),
                                             static_cast<std::size_t>(op.textLength));
    }
};

// The game's surface as it is now: the window's colour, then every visible
// object on the surface from the bottom of the draw order to its top.
void ComposeFrame(const Game& game, Frame& frame);

// The ghost's see-through opacity, in percent.
inline constexpr std::int32_t kGhostOpacity = 40;
// Adds to a frame of `game` the picture of the player of `ghost`, a game
// run beside it, where that player stands, see-through and just under the
// player's own picture; nothing unless both games are in the same level.
void AddGhost(const Game& game, const Game& ghost, Frame& frame);

}  // namespace hopwick
