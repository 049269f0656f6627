#pragma once

#include "frame/Frame.h"

// Where the composed surface goes on a front end's screen: the visible part
// scaled to fit an area with its aspect kept, and each surface pixel box
// mapped to device pixels, so every front end letterboxes and rounds alike.
namespace hopwick {

// The visible part of the surface in an area, in the area's device pixels:
// as large as fits with its aspect kept, centred, on whole pixels. `scale`
// is device pixels to a surface pixel.
struct ViewPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scale = 1;

    bool operator==(const ViewPlacement&) const = default;
};

// The placement of `visibleWidth` columns of the surface in an area of
// `areaWidth` x `areaHeight` device pixels; the rest of the area is bars.
ViewPlacement PlaceView(int areaWidth, int areaHeight, int visibleWidth);

// The view at `scale` from the area's corner, with no bars.
ViewPlacement ViewAtScale(int visibleWidth, double scale);

// The web page's canvas: `width` x `height` device pixels, a surface pixel
// `scaleX` x `scaleY` of them. The two scales are a hair apart, so that the
// canvas's whole pixels are filled exactly, with no column left black.
struct CanvasPlacement {
    int width = 1;
    int height = 1;
    double scaleX = 1;
    double scaleY = 1;

    bool operator==(const CanvasPlacement&) const = default;
};

// The canvas that shows `visibleWidth` columns of the surface in an area of
// `areaWidth` x `areaHeight` CSS pixels, at `pixelRatio` device pixels to a
// CSS pixel: at the scale the whole surface would have there, so that a
// narrower view stays the same size (as a narrower window does), on whole
// device pixels.
CanvasPlacement PlaceCanvas(double areaWidth, double areaHeight, double pixelRatio, int visibleWidth);

// A surface box in device pixels. Each edge is mapped on its own, so boxes
// that meet on the surface meet on the device, and an outline drawn inside
// a box stays on its fill.
PixelBox DeviceBox(const ViewPlacement& view, const PixelBox& box);

// The thickness of the surface's one-pixel lines on the device.
int LineWidth(const ViewPlacement& view);

}  // namespace hopwick
