// The visible part of the surface placed in a front end's area, and surface
// boxes mapped to device pixels.
#include <gtest/gtest.h>

#include "PrintFrame.h"
#include "frame/View.h"

namespace hopwick {

namespace {

struct PlaceCase {
    int areaWidth;
    int areaHeight;
    int visibleWidth;
    ViewPlacement expected;
};

TEST(PlaceView, FillsTheAreaWithTheAspectKeptAndCentred) {
    const PlaceCase cases[] = {
        {1272, 368, 1272, {0, 0, 1272, 368, 1.0}},
        {2544, 736, 1272, {0, 0, 2544, 736, 2.0}},
        {1908, 552, 1272, {0, 0, 1908, 552, 1.5}},
        {2000, 368, 1272, {364, 0, 1272, 368, 1.0}},             // bars left and right
        {1272, 800, 1272, {0, 216, 1272, 368, 1.0}},             // bars above and below
        {1272, 368, 774, {249, 0, 774, 368, 1.0}},               // level 1-4's narrow view
        {3840, 2160, 1272, {0, 524, 3840, 1111, 3840.0 / 1272}},  // a 4K screen
        {3840, 2160, 774, {0, 167, 3840, 1826, 3840.0 / 774}},
        {1, 1, 1272, {0, 0, 1, 1, 1.0 / 1272}},                  // never less than a pixel
        {0, 500, 1272, {0, 0, 0, 0, 1.0}},                       // no area, no view
    };
    for (const PlaceCase& c : cases) {
        const ViewPlacement view = PlaceView(c.areaWidth, c.areaHeight, c.visibleWidth);
        const ViewPlacement& expected = c.expected;
        SCOPED_TRACE(testing::Message() << c.areaWidth << "x" << c.areaHeight << " showing " << c.visibleWidth);
        EXPECT_EQ(view.x, expected.x);
        EXPECT_EQ(view.y, expected.y);
        EXPECT_EQ(view.width, expected.width);
        EXPECT_EQ(view.height, expected.height);
        EXPECT_DOUBLE_EQ(view.scale, expected.scale);
    }
}

struct CanvasCase {
    const char* what;
    double areaWidth;  // CSS pixels
    double areaHeight;
    double pixelRatio;
    int visibleWidth;
    int width;  // device pixels
    int height;
};

TEST(PlaceCanvas, FitsTheWholeSurfaceOnWholeDevicePixelsAndFillsThemExactly) {
    // The areas are what the page has below its menu bar (and above the
    // touch buttons on a phone).
    const CanvasCase cases[] = {
        {"phone upright", 390, 687, 3, 1272, 1170, 338},
        {"phone sideways", 844, 233, 3, 1272, 2416, 699},
        {"phone sideways, level 1-4", 844, 233, 2, 774, 980, 466},
        {"1366 wide", 1366, 742, 1, 1272, 1366, 395},
        {"1366 wide at 1.5", 1366, 742, 1.5, 1272, 2049, 593},
        {"1366 wide, level 1-4", 1366, 742, 1, 774, 831, 395},
        {"1366 wide at 2, level 1-4", 1366, 742, 2, 774, 1662, 790},
        {"1920 wide", 1920, 1054, 1, 1272, 1920, 555},
        {"1920 wide at 2", 1920, 1054, 2, 1272, 3840, 1111},
        {"1920 wide at 1.5, level 1-4", 1920, 1054, 1.5, 774, 1752, 833},
        {"the surface's own size", 1272, 368, 1, 1272, 1272, 368},
        {"no room at all", 0, 0, 2, 1272, 254, 74},
        {"one column", 1272, 368, 1, 1, 1, 368},
    };
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CanvasPlacement canvas = PlaceCanvas(c.areaWidth, c.areaHeight, c.pixelRatio, c.visibleWidth);
        EXPECT_EQ(canvas.width, c.width);
        EXPECT_EQ(canvas.height, c.height);
        // The last column and row of the canvas are drawn on.
        EXPECT_DOUBLE_EQ(canvas.scaleX * c.visibleWidth, c.width);
        EXPECT_DOUBLE_EQ(canvas.scaleY * 368, c.height);
    }
}

TEST(DeviceBox, MapsEachEdgeOnItsOwnSoBoxesThatMeetStillMeet) {
    // Two bricks side by side and the one below, at scales where a surface
    // pixel is not a whole number of device pixels.
    const PixelBox left{101, 50, 57, 17};
    const PixelBox right{158, 50, 57, 17};
    const PixelBox below{101, 67, 57, 17};
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        SCOPED_TRACE(scale);
        const ViewPlacement view{7, 3, 2000, 1000, scale};
        const PixelBox a = DeviceBox(view, left);
        EXPECT_EQ(a.x + a.width, DeviceBox(view, right).x);
        EXPECT_EQ(a.y + a.height, DeviceBox(view, below).y);
        EXPECT_NEAR(a.width, 57 * scale, 1);
        EXPECT_EQ(a.x, 7 + static_cast<int>(std::lround(101 * scale)));
    }
    EXPECT_EQ(DeviceBox({0, 0, 2544, 736, 2}, left), (PixelBox{202, 100, 114, 34}));
    EXPECT_EQ(DeviceBox({10, 20, 1272, 368, 1}, left), (PixelBox{111, 70, 57, 17}));
}

TEST(LineWidth, IsASurfacePixelOnTheDeviceAndNeverNone) {
    const std::pair<double, int> cases[] = {{0.5, 1}, {1, 1}, {1.25, 1}, {1.5, 2}, {2, 2}, {3.02, 3}, {4, 4}};
    for (const auto& [scale, width] : cases) EXPECT_EQ(LineWidth({0, 0, 1, 1, scale}), width) << scale;
}

}  // namespace
}  // namespace hopwick
