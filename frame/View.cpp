/*
 * Maps the surface's visible columns to a front end's device pixels. PlaceView letterboxes them in
 * a window's area, while ViewAtScale and PlaceCanvas size a bar-free canvas at a chosen scale.
 * DeviceBox and LineWidth then turn each operation's box and line into device pixels using a
 * placement's offset and scale.
 */
#include "frame/View.h"

#include <algorithm>
#include <cmath>

namespace hopwick {

namespace {

// Far beyond any screen, and inside int range whatever the scale.
constexpr double kFarthest = 1e9;

// Clamping first keeps the rounded value inside int range even when the scale is huge.
int Rounded(double value) { return static_cast<int>(std::lround(std::clamp(value, -kFarthest, kFarthest))); }

}  // namespace

ViewPlacement PlaceView(int areaWidth, int areaHeight, int visibleWidth) {
    // An empty area or no columns gives a zero-size view at scale 1.
    if (areaWidth <= 0 || areaHeight <= 0 || visibleWidth <= 0) return {0, 0, 0, 0, 1};
    ViewPlacement view;
    // The smaller ratio wins. For example, 2 across and 3 down gives scale 2, leaving bars above
    // and below.
    view.scale = std::min(static_cast<double>(areaWidth) / visibleWidth,
                          static_cast<double>(areaHeight) / kSurfaceHeight);
    view.width = std::clamp(Rounded(visibleWidth * view.scale), 1, areaWidth);
    view.height = std::clamp(Rounded(kSurfaceHeight * view.scale), 1, areaHeight);
    // Integer halving puts an odd leftover pixel on the right or the bottom.
    view.x = (areaWidth - view.width) / 2;
    view.y = (areaHeight - view.height) / 2;
    return view;
}

ViewPlacement ViewAtScale(int visibleWidth, double scale) {
    return {0, 0, std::max(1, Rounded(visibleWidth * scale)), std::max(1, Rounded(kSurfaceHeight * scale)), scale};
}

CanvasPlacement PlaceCanvas(double areaWidth, double areaHeight, double pixelRatio, int visibleWidth) {
    // A page squeezed to nothing still shows the game, if tiny.
    constexpr double kSmallestScale = 0.1;
    const double fit = std::min(areaWidth / kSurfaceWidth, areaHeight / kSurfaceHeight);
    const ViewPlacement view = ViewAtScale(visibleWidth, std::max(kSmallestScale, fit) * pixelRatio);
    // The scales come from the rounded size: 100 columns at 1.234 round to 123 pixels, so scaleX
    // is 1.23.
    return {view.width, view.height, static_cast<double>(view.width) / visibleWidth,
            static_cast<double>(view.height) / kSurfaceHeight};
}

PixelBox DeviceBox(const ViewPlacement& view, const PixelBox& box) {
    const int x0 = view.x + Rounded(box.x * view.scale);
    const int y0 = view.y + Rounded(box.y * view.scale);
    // Summing in double avoids int overflow. At scale 1.5, a box at x 1 with width 1 maps to 2 to
    // 3, and its neighbour at x 2 starts at 3.
    const int x1 = view.x + Rounded((static_cast<double>(box.x) + box.width) * view.scale);
    const int y1 = view.y + Rounded((static_cast<double>(box.y) + box.height) * view.scale);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Scale 0.5 still gives 1, and scale 2.6 gives 3.
int LineWidth(const ViewPlacement& view) { return std::max(1, Rounded(view.scale)); }

}  // namespace hopwick
