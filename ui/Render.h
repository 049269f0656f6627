#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPen>
#include <QRect>

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/Frame.h"

class QFont;
class QPainter;

namespace hopwick {

QColor ToQColor(Rgb colour);
QRect ToQRect(const PixelBox& box);

// The font of a text operation: kLabelFontFamily at its size and weight.
QFont LabelFont(const DrawOp& text);

// Paints the scene as the window shows it: composes the frame and turns its
// operations into pixels. Holds the composed frame, the decoded pictures,
// their scaled copies and the labels and blocks as last drawn, so keep one
// painter for as long as frames are drawn: then a frame allocates nothing of
// its own.
class ScenePainter {
public:
    ScenePainter();

    // Paints onto a painter whose origin is the top-left corner of the
    // drawing surface.
    void Paint(QPainter& painter, const Game& game);
    void Draw(QPainter& painter, const Frame& frame);

    // The surface as a window without a frame shows it: as wide as
    // `Form1.Width` leaves.
    QImage Render(const Game& game);

private:
    bool DrawKept(QPainter& painter, const Frame& frame, std::size_t first, std::size_t last);
    void DrawOne(QPainter& painter, const Frame& frame, const DrawOp& op);
    void DrawOval(QPainter& painter, const DrawOp& op);
    void DrawPicture(QPainter& painter, const DrawOp& op);
    const QImage& Scaled(std::size_t picture, QSize size);
    const QBrush& Brush(Rgb colour);
    const QPen& Pen(Rgb colour);

    Frame frame_;

    static constexpr std::size_t kPictureCount = static_cast<std::size_t>(PictureId::imgFF) + 1;
    std::array<QImage, kPictureCount> sources_;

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

    // An object's operations that lie on its own opaque fill (a label, an
    // outlined block), kept as a picture of them as last drawn: laying out
    // text and tracing outlines are the dearest things in a frame, and they
    // seldom change. Boxes are relative to the fill's corner, so moving the
    // object keeps its picture.
    struct KeptGroup {
        std::vector<DrawOp> ops;
        std::string text;
        QImage image;

        bool Shows(const Frame& frame, std::size_t first, std::size_t last) const;
        void Keep(const Frame& frame, std::size_t first, std::size_t last);
    };
    std::array<KeptGroup, kObjectCount> kept_;

    // Made once: a pen or brush made per shape would be allocated per frame.
    QPen outline_;
    std::unordered_map<Rgb, QBrush> brushes_;
};

}  // namespace hopwick
