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

#include "game/Game.h"

class QPainter;

namespace hopwick {

// The drawing surface: 19080 x 5520 twips at 15 twips to a pixel.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kSurfaceWidth = 1272;
inline constexpr int kSurfaceHeight = 368;

QColor ToQColor(OleColor colour);

// The pixel rectangle of an object: each edge converted on its own (halves to
// even), so objects that meet in twips meet on screen.
QRect PixelRect(const SceneObject& object);

// Paints the scene as the window shows it. Holds the decoded pictures, their
// scaled copies and the labels as last drawn, so keep one painter for as long
// as frames are drawn: then a frame allocates nothing of its own.
class ScenePainter {
public:
    ScenePainter();

    // Paints onto a painter whose origin is the top-left corner of the
    // drawing surface.
    void Paint(QPainter& painter, const Game& game);
    void Paint(QPainter& painter, const Scene& scene, OleColor background);

    // The whole drawing surface as an image.
    QImage Render(const Game& game);

private:
    void PaintShape(QPainter& painter, const SceneObject& object, const QRect& rect);
    void PaintLabel(QPainter& painter, const SceneObject& object, const QRect& rect, std::size_t place);
    void DrawLabel(QPainter& painter, const SceneObject& object, const QRect& rect);
    void PaintPicture(QPainter& painter, const SceneObject& object, const QRect& rect);
    const QImage& Scaled(PictureId picture, QSize size);
    const QBrush& Brush(OleColor colour);

    static constexpr std::size_t kPictureCount = static_cast<std::size_t>(PictureId::imgFF) + 1;
    std::array<QImage, kPictureCount> sources_;

    struct Key {
        PictureId picture;
        int width;
        int height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    std::unordered_map<Key, QImage, KeyHash> scaled_;

    // A label as last drawn at one place in the draw order: laying out text
    // is the dearest thing in a frame, and captions seldom change.
    struct DrawnLabel {
        std::string caption;
        QSize size;
        OleColor back = 0;
        OleColor fore = 0;
        TextAlign alignment = TextAlign::Left;
        float points = 0;
        bool bold = false;
        bool border = false;
        QImage image;

        bool Shows(const SceneObject& label, QSize labelSize) const;
    };
    std::array<DrawnLabel, kObjectCount> labels_;

    // Made once: a pen or brush made per shape would be allocated per frame.
    QPen outline_;
    std::unordered_map<OleColor, QBrush> brushes_;
};

}  // namespace hopwick
