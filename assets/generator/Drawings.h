#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

#include <span>
#include <string>
#include <vector>

class QPainter;

namespace hopwick::art {

// One of the game's pictures: its name, its size in pixels (the 1x file),
// the drawing, made in its own design units, and the largest size the game
// shows it at, in pixels of the drawing surface.
struct Picture {
    const char* name;
    QSize size;
    QSizeF design;
    QSize shown;
    void (*draw)(QPainter&);
    bool mirrored = false;
};

// The eight pictures, in the order the catalogue lists them.
std::span<const Picture> GamePictures();

// The drawing at `scale` times the picture's size, on a transparent ground,
// with a light rim around its dark outline so that it reads on the cyan sky
// and on the castle's black alike.
QImage Draw(const Picture& picture, int scale = 1);

// One file the generator writes: a picture at a scale. Scale 1 is the
// picture the game loads (NAME.gif); larger scales (NAME@2x.gif, Qt's
// naming) are there for scaled and high-density displays.
struct Rendering {
    const Picture* picture;
    int scale;

    std::string File() const;
    QSize Size() const { return picture->size * scale; }
};

// Every file to write: each picture at scale 1, and at 2 and 4 where the
// smaller files would be enlarged on a display up to four times the
// surface's size.
std::vector<Rendering> Renderings();

}  // namespace hopwick::art
