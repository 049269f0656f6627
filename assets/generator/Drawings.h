#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <span>

class QPainter;

namespace hopwick::art {

// One of the game's pictures: the file it is written to, its size in pixels,
// and the drawing, made in its own design units.
struct Picture {
    const char* file;
    QSize size;
    QSizeF design;
    void (*draw)(QPainter&);
    bool mirrored = false;
};

// The eight pictures, in the order the catalogue lists them.
std::span<const Picture> GamePictures();

// The drawing stretched to the picture's size, on a transparent ground.
QImage Draw(const Picture& picture);

}  // namespace hopwick::art
