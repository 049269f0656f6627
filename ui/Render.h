#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/Frame.h"
#include "frame/View.h"

class QFont;
class QPainter;

namespace hopwick {

QColor ToQColor(Rgb colour);
QRect ToQRect(const PixelBox& box);

// The font of a text operation: kLabelFontFamily at its size and weight,
// `scale` device pixels to a surface pixel.
QFont LabelFont(const DrawOp& text, double scale = 1);

// Turns composed frames into pixels at any scale, painting at device
// resolution: boxes mapped edge by edge, lines as thick as a surface pixel,
// text laid out at the device's size and pictures drawn from their largest
// rendering. Holds the composed frame, the decoded pictures, their scaled
// copies and the labels as last drawn, for the scale last drawn at; keep one
// painter for as long as frames are drawn: then a frame allocates nothing of
// its own until the scale changes.
class ScenePainter {
public:
    ScenePainter();

    // Composes the game's frame as it is and paints it at scale 1 onto a
    // painter whose origin is the top-left corner of the drawing surface.
    void Paint(QPainter& painter, const Game& game);

    // Draws a frame at `view` onto a painter that draws in device pixels.
    // Nothing is drawn outside the view.
    void Draw(QPainter& painter, const Frame& frame, const ViewPlacement& view);

    // The surface as a window without a frame shows it, as wide as
    // `Form1.Width` leaves, `scale` device pixels to a surface pixel.
    QImage Render(const Game& game, double scale = 1);

private:
    void Rescale(double scale);
    bool DrawKept(QPainter& painter, const Frame& frame, std::size_t first, std::size_t last);
    void DrawOne(QPainter& painter, const Frame& frame, const DrawOp& op);
    void DrawOutline(QPainter& painter, const DrawOp& op);
    void DrawOval(QPainter& painter, const DrawOp& op);
    void DrawPicture(QPainter& painter, const DrawOp& op);
    void DrawText(QPainter& painter, const Frame& frame, const DrawOp& op);
    const QImage& Scaled(std::size_t picture, QSize size);
    const QImage& Source(const QString& path);
    const QBrush& Brush(Rgb colour);
    const QPen& Pen(Rgb colour);

    Frame frame_;
    ViewPlacement view_;       // where the frame being drawn goes
    QRect clip_;               // the view in device pixels; nothing is drawn outside it
    double scale_ = 1;         // the scale the caches below hold

    static constexpr std::size_t kPictureCount = static_cast<std::size_t>(PictureId::fireFlower) + 1;
    // Every rendering of each picture read so far, by its resource path.
    std::unordered_map<QString, QImage> sources_;

    struct Key {
        std::size_t picture;
        int width;
        int height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, QImage, KeyHash> scaled_;

    // A label's operations (its fill, border and text) kept as a picture of
    // them as last drawn: laying out text is the dearest thing in a frame,
    // and captions seldom change. Boxes are relative to the fill's corner,
    // so moving the label keeps its picture.
    struct KeptGroup {
        std::vector<DrawOp> ops;
        std::string text;
        QImage image;

        bool Shows(const Frame& frame, std::size_t first, std::size_t last, QSize size) const;
        void Keep(const Frame& frame, std::size_t first, std::size_t last, QSize size);
    };
    std::array<KeptGroup, kObjectCount> kept_;

    // Made once: a pen or brush made per shape would be allocated per frame.
    QPen outline_;
    std::unordered_map<Rgb, QBrush> brushes_;
};

}  // namespace hopwick
