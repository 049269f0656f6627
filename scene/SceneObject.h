#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hopwick {

// Colours are OLE values laid out as 0x00BBGGRR.
using OleColor = std::uint32_t;

enum class ObjectKind : std::uint8_t { Picture, Shape, Label };
enum class Figure : std::uint8_t { Rectangle, Oval };
enum class TextAlign : std::uint8_t { Left, Right, Center };

// One of the eight pictures, named after the object that loads it. Two
// objects show "the same picture" only when they hold the same id, so the
// player's own start picture is distinct from TovikRight's.
enum class PictureId : std::uint8_t {
    None,
    Tovik,
    TovikRight,
    TovikLeft,
    Wumpet,
    Zorbin,
    Boss,
    mushroom,
    fireFlower,
};

// The display name of a picture (the name of its holder object).
std::string_view PictureName(PictureId id);

struct SceneObject {
    std::string_view Name;
    std::int16_t Index = -1;  // element number in an object array, -1 for single objects
    ObjectKind Kind = ObjectKind::Shape;

    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    bool Visible = true;

    // Shapes.
    OleColor FillColor = 0;
    Figure Shape = Figure::Rectangle;
    bool Outline = false;

    // Labels.
    std::string Caption;
    OleColor BackColor = 0;
    OleColor ForeColor = 0;  // black, the platform's usual text colour
    TextAlign Alignment = TextAlign::Left;
    float FontPoints = 0;
    bool Bold = false;
    bool Border = false;

    // Pictures, always stretched to the rectangle.
    PictureId Picture = PictureId::None;
};

// The name scripts use for an object: "Tovik", or with its index, "shpBlock(3)".
std::string QualifiedName(std::string_view name, int index);
inline std::string QualifiedName(const SceneObject& object) { return QualifiedName(object.Name, object.Index); }

}  // namespace hopwick
