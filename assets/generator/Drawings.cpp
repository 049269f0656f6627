#include "Drawings.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

namespace hopwick::art {
namespace {

const QColor kInk(0x2B, 0x1E, 0x2E);

QPainterPath Ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath RoundRect(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath Polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first) path.moveTo(point);
        else path.lineTo(point);
        first = false;
    }
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path = Polyline(points);
    path.closeSubpath();
    return path;
}

QPainterPath Rotated(const QPainterPath& path, double degrees, QPointF centre) {
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.translate(-centre.x(), -centre.y());
    return t.map(path);
}

// A filled shape with an ink outline (none when outline is 0).
void Fill(QPainter& p, const QPainterPath& path, const QColor& colour, double outline) {
    if (outline > 0) p.setPen(QPen(kInk, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// A thick rounded stroke (a limb, a stalk) with an ink outline around it.
void Stroke(QPainter& p, const QPainterPath& path, const QColor& colour, double width, double outline) {
    p.setBrush(Qt::NoBrush);
    if (outline > 0) {
        p.setPen(QPen(kInk, width + 2 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// A plain line of ink (mouths, brows).
void Line(QPainter& p, const QPainterPath& path, double width, const QColor& colour = kInk) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// An eye: white, a pupil looking towards (dx, dy), a glint.
void Eye(QPainter& p, double cx, double cy, double rx, double ry, double dx, double dy, double outline,
         const QColor& white = QColor(0xFF, 0xFF, 0xFF)) {
    Fill(p, Ellipse(cx, cy, rx, ry), white, outline);
    const double pr = std::min(rx, ry) * 0.55;
    const double px = cx + dx * (rx - pr) * 0.8;
    const double py = cy + dy * (ry - pr) * 0.8;
    Fill(p, Ellipse(px, py, pr, pr * ry / rx * 1.05), kInk, 0);
    Fill(p, Ellipse(px - pr * 0.35, py - pr * 0.4, pr * 0.38, pr * 0.38), QColor(0xFF, 0xFF, 0xFF), 0);
}

// Tovik, the player: a cheerful little runner with a purple cap and a yellow
// scarf flying behind. Facing right, mid-stride, filling the 50 x 67 grid of
// its picture: the back shoe touches the left edge, the front shoe the right
// edge, both stand on the bottom edge, so the figure stands where its box does.
void DrawTovik(QPainter& p) {
    const QColor skin(0xFF, 0xD3, 0xA8), skinShade(0xE8, 0xAE, 0x80), cheek(0xFF, 0x8E, 0x7E);
    const QColor shirt(0xE5, 0x39, 0x35), shirtShade(0xB7, 0x24, 0x22);
    const QColor pants(0x2E, 0x3F, 0x9E), pantsShade(0x22, 0x2D, 0x75), pantsLight(0x45, 0x5A, 0xC4);
    const QColor shoe(0xFF, 0xFF, 0xFF), shoeShade(0xD5, 0xD8, 0xE6), sole(0xF2, 0x9E, 0x1B);
    const QColor cap(0x7E, 0x3F, 0xC9), capShade(0x5E, 0x2B, 0x9E), capLight(0xA7, 0x74, 0xE6);
    const QColor scarf(0xFF, 0xC9, 0x2A), scarfShade(0xE8, 0x9E, 0x12), hair(0x6D, 0x3B, 0x1E);
    const QColor white(0xFF, 0xFF, 0xFF), mouth(0x9A, 0x1F, 0x1F);
    const double o = 1.7;
    const double width = 50, height = 67;

    // A shoe pointing right, turned by `degrees` (toe down when positive)
    // and moved so that its outline touches the ground and the back (left)
    // or front (right) edge of the grid.
    const QPainterPath upper = RoundRect(0, 0, 14.3, 6.8, 3.4);
    QPainterPath below;
    below.addRect(0, 4.4, 14.3, 2.4);
    const QPainterPath base = upper.intersected(below);
    const auto shoeAt = [&](double degrees, bool back) {
        QTransform turn;
        turn.rotate(degrees);
        const QRectF bounds = turn.map(upper).boundingRect().adjusted(-o / 2, -o / 2, o / 2, o / 2);
        const QPointF shift(back ? -bounds.left() : width - bounds.right(), height - bounds.bottom());
        return turn * QTransform::fromTranslate(shift.x(), shift.y());
    };
    const auto drawShoe = [&](const QTransform& at, const QColor& colour) {
        Fill(p, at.map(upper), colour, o);
        Fill(p, at.map(base), sole, 1.2);
    };
    const QTransform frontShoe = shoeAt(0, false);
    const QTransform backShoe = shoeAt(30, true);

    // Far arm swinging back, far leg reaching forward: a shade darker.
    Stroke(p, Polyline({{21, 33.5}, {15.5, 38.5}, {11, 39}}), shirtShade, 5, o);
    Fill(p, Ellipse(9.8, 39, 3, 3), skinShade, o);
    Stroke(p, Polyline({{30, 45}, {37.5, 51}, frontShoe.map(QPointF(4.5, 1.5))}), pantsShade, 6, o);
    drawShoe(frontShoe, shoeShade);

    // Scarf tail, streaming back.
    Fill(p, Polygon({{19, 28.5}, {9, 25}, {2, 27.5}, {7, 30.5}, {1.5, 34.5}, {10, 33.5}, {19, 34}}), scarf, o);
    Line(p, Polyline({{17, 31}, {9.5, 29.5}}), 0.9, scarfShade);

    // Body: shirt, a shaded back, and the seat of the pants.
    Fill(p, RoundRect(16, 28, 20, 18, 6), shirt, o);
    p.save();
    p.setClipPath(RoundRect(16, 28, 20, 18, 6));
    Fill(p, RoundRect(14, 27, 6.5, 20, 3), shirtShade, 0);
    p.restore();
    Fill(p, RoundRect(17, 41.5, 18, 8.5, 3.8), pants, o);

    // Near leg pushing off behind: the shoe up on its toe.
    Stroke(p, Polyline({{23, 46}, {17, 52.5}, backShoe.map(QPointF(4.5, 1.5))}), pants, 6, o);
    drawShoe(backShoe, shoe);
    Line(p, Polyline({{19.5, 49.5}, {16, 53}}), 1.1, pantsLight);

    // Scarf knot over the neck.
    Fill(p, RoundRect(17, 27, 18, 5.2, 2.6), scarf, o);
    Fill(p, Ellipse(30.5, 29.2, 2.4, 1.5), scarfShade, 0);

    // Head: hair tufts at the back, face, nose, ear.
    Fill(p, Polygon({{17.5, 10}, {11.5, 12}, {15, 15}, {10.5, 18}, {15.5, 19.5}, {13.5, 23}, {19.5, 21}}), hair, o * 0.8);
    Fill(p, Ellipse(27.5, 16.5, 12.6, 12.3), skin, o);
    Fill(p, Ellipse(39.6, 19.8, 2.3, 2.0), skin, o * 0.8);  // nose
    Fill(p, Ellipse(21, 19.5, 1.9, 2.5), skinShade, 0);      // ear
    Fill(p, Polygon({{16, 11.5}, {15.5, 18.5}, {19.5, 14.5}, {20.5, 19}, {23, 12.5}}), hair, 0);

    // Cap, peak forward, with a bobble on top.
    QPainterPath capPath;
    capPath.moveTo(15.2, 13);
    capPath.cubicTo(14.5, 1.5, 36, 0, 39.5, 11);
    capPath.lineTo(47.2, 12);
    capPath.cubicTo(48.6, 14, 44, 14.6, 39, 14.4);
    capPath.cubicTo(31, 13.8, 22, 13, 15.2, 13);
    capPath.closeSubpath();
    Fill(p, capPath, cap, o);
    p.save();
    p.setClipPath(capPath);
    Fill(p, Polygon({{14, 10.5}, {40, 10}, {48, 11.5}, {48, 16}, {14, 16}}), capShade, 0);
    p.restore();
    Fill(p, Ellipse(24.5, 6, 4.6, 2.2), capLight, 0);
    Fill(p, Ellipse(27.5, 2.3, 2.3, 2.0), scarf, o * 0.8);

    // Face: two bright eyes, a rosy cheek, a wide smile.
    Fill(p, Ellipse(31.8, 17.2, 2.3, 3.5), kInk, 0);
    Fill(p, Ellipse(37.8, 16.8, 2.0, 3.3), kInk, 0);
    Fill(p, Ellipse(31.2, 15.8, 0.95, 1.15), white, 0);
    Fill(p, Ellipse(37.2, 15.4, 0.85, 1.05), white, 0);
    Fill(p, Ellipse(28.2, 22.2, 2.6, 1.7), cheek, 0);
    QPainterPath smile;
    smile.moveTo(32.6, 23.4);
    smile.cubicTo(33.5, 27.8, 38.8, 27.6, 39.6, 23.2);
    smile.quadTo(36, 24.4, 32.6, 23.4);
    Fill(p, smile, mouth, 0.9);
    p.save();
    p.setClipPath(smile);
    Fill(p, Ellipse(36.2, 27, 2.6, 1.7), cheek, 0);
    p.restore();

    // Near arm swinging forward, fist up.
    Stroke(p, Polyline({{31, 33}, {36.5, 37.5}, {41, 35.5}}), shirt, 5, o);
    Fill(p, Ellipse(43, 34.8, 3.3, 3.3), skin, o);
    Line(p, Polyline({{42.2, 33.3}, {44.2, 34.2}}), 0.8, skinShade);
}

// Wumpet: a squat round plum-coloured ground creature with one big eye, a
// toothy grin and a sprout on its head. 33 x 33 units, walking left.
void DrawWumpet(QPainter& p) {
    const QColor body(0x8E, 0x44, 0xAD), belly(0xC9, 0x9B, 0xDB), feet(0x5B, 0x2C, 0x6E);
    const QColor leaf(0x3E, 0xB4, 0x4B), stem(0x2E, 0x7D, 0x32);
    const double o = 1.3;

    Fill(p, Ellipse(10, 29.5, 5, 3), feet, o);
    Fill(p, Ellipse(23.5, 29.5, 5, 3), feet, o);

    Stroke(p, Polyline({{17, 8}, {17.5, 4.5}, {19.5, 2.5}}), stem, 1.2, 0.7);
    Fill(p, Rotated(Ellipse(22, 2.6, 3, 1.5), -20, {22, 2.6}), leaf, 0.8);
    Fill(p, Rotated(Ellipse(15, 3.2, 2.6, 1.3), 25, {15, 3.2}), leaf, 0.8);

    // Body, with little tufts of fur along its back.
    QPainterPath fur = Ellipse(16.5, 18, 14.8, 11.8);
    for (int i = 0; i < 5; ++i) {
        const double x = 6.5 + i * 5;
        fur.addEllipse(QPointF(x, 9.5 + std::abs(i - 2) * 1.6), 2.6, 2.6);
    }
    fur.setFillRule(Qt::WindingFill);
    Fill(p, fur.simplified(), body, o);
    Fill(p, Ellipse(16, 23.5, 9, 5), belly, 0);

    Eye(p, 14, 14, 5.2, 5.4, -0.8, 0.15, o);
    // Angry brow over the eye.
    Line(p, Polyline({{8, 7.6}, {19.5, 9.6}}), 2.0);

    QPainterPath mouth;
    mouth.moveTo(6, 20.5);
    mouth.quadTo(13.5, 28.5, 21.5, 20.8);
    mouth.quadTo(13.5, 23, 6, 20.5);
    Fill(p, mouth, kInk, 0.8);
    Fill(p, Polygon({{9, 21.8}, {11.4, 22.5}, {10.2, 25}}), QColor(0xFF, 0xFF, 0xFF), 0);
    Fill(p, Polygon({{15.8, 22.6}, {18.4, 22.2}, {17.4, 24.8}}), QColor(0xFF, 0xFF, 0xFF), 0);
}

// Zorbin: a tall striped bean on long legs with its eyes on stalks.
// 33 x 50 units, walking left.
void DrawZorbin(QPainter& p) {
    const QColor body(0xF3, 0x9C, 0x12), stripe(0xD3, 0x54, 0x00), belly(0xFF, 0xE0, 0x8A);
    const QColor leg(0x8D, 0x3A, 0x0C), foot(0x5B, 0x2C, 0x0A);
    const double o = 1.3;

    // Legs and big flat feet pointing left.
    Stroke(p, Polyline({{13, 38}, {11.5, 44}, {10, 47}}), leg, 2.3, o);
    Stroke(p, Polyline({{21, 38}, {22, 44}, {21.5, 47}}), leg, 2.3, o);
    Fill(p, RoundRect(3.5, 45.5, 9.5, 4, 2), foot, o);
    Fill(p, RoundRect(15.5, 45.5, 9.5, 4, 2), foot, o);

    // Eye stalks.
    Stroke(p, Polyline({{12, 16}, {10.5, 10}, {9, 6.5}}), body, 1.8, o);
    Stroke(p, Polyline({{20, 15.5}, {21.5, 9.5}, {22, 6}}), body, 1.8, o);

    // Body: an egg with stripes clipped to it.
    QPainterPath bodyPath;
    bodyPath.moveTo(16.5, 12.5);
    bodyPath.cubicTo(27, 12.5, 28, 26, 27.5, 31);
    bodyPath.cubicTo(27, 38, 22, 41.5, 16.5, 41.5);
    bodyPath.cubicTo(10.5, 41.5, 5.5, 38, 5.5, 31);
    bodyPath.cubicTo(5.5, 24, 7, 12.5, 16.5, 12.5);
    Fill(p, bodyPath, body, 0);
    p.save();
    p.setClipPath(bodyPath);
    Fill(p, Ellipse(13.5, 33, 7, 8), belly, 0);
    for (int i = 0; i < 3; ++i) {
        const double y = 19 + i * 6.5;
        Fill(p, Polygon({{18, y}, {30, y - 2.5}, {30, y + 1.3}, {19, y + 2.6}}), stripe, 0);
    }
    p.restore();
    Fill(p, bodyPath, Qt::transparent, o);

    // Stubby arm.
    Stroke(p, Polyline({{8.5, 28}, {4, 31}}), body, 2.2, o);

    Eye(p, 8.5, 6, 3.4, 3.4, -0.8, 0.2, o);
    Eye(p, 22.3, 5.5, 3.4, 3.4, -0.8, 0.2, o);

    // Grin with one tooth.
    QPainterPath mouth;
    mouth.moveTo(7.5, 20.5);
    mouth.quadTo(12.5, 28, 19.5, 20.5);
    mouth.quadTo(12.5, 22.8, 7.5, 20.5);
    Fill(p, mouth, kInk, 0.9);
    Fill(p, Polygon({{11, 22.2}, {13.2, 22.6}, {12, 25}}), QColor(0xFF, 0xFF, 0xFF), 0);
}

// The boss: a big horned brute with tusks, a belt and heavy fists.
// 81 x 73 units, facing the player.
void DrawBoss(QPainter& p) {
    const QColor hide(0xB0, 0x2E, 0x2A), hideShade(0x7E, 0x1B, 0x1B), chest(0xE3, 0x8B, 0x6A);
    const QColor horn(0xF6, 0xE7, 0xC8), hornTip(0xC9, 0xB2, 0x8A), belt(0x3D, 0x2B, 0x1F);
    const QColor boot(0x5A, 0x3E, 0x2C);
    const QColor gold(0xF4, 0xC4, 0x30), eyeGlow(0xFF, 0xE1, 0x4D);
    const double o = 2.2;

    // Legs and feet.
    Fill(p, RoundRect(22, 56, 13, 12, 4), hideShade, o);
    Fill(p, RoundRect(46, 56, 13, 12, 4), hideShade, o);
    Fill(p, RoundRect(17, 64, 21, 8, 4), boot, o);
    Fill(p, RoundRect(43, 64, 21, 8, 4), boot, o);

    // Arms hanging by the sides, fists near the ground.
    Stroke(p, Polyline({{18, 30}, {9, 42}, {10, 52}}), hide, 10, o);
    Stroke(p, Polyline({{63, 30}, {72, 42}, {71, 52}}), hide, 10, o);
    Fill(p, Ellipse(10, 55, 7.5, 6.5), hideShade, o);
    Fill(p, Ellipse(71, 55, 7.5, 6.5), hideShade, o);
    Line(p, Polyline({{6, 53.5}, {9, 55}}), 1.2);
    Line(p, Polyline({{75, 53.5}, {72, 55}}), 1.2);

    // Torso: broad shoulders narrowing to the waist.
    QPainterPath torso;
    torso.moveTo(14, 30);
    torso.cubicTo(14, 20, 67, 20, 67, 30);
    torso.cubicTo(67, 44, 61, 58, 56, 60);
    torso.lineTo(25, 60);
    torso.cubicTo(20, 58, 14, 44, 14, 30);
    Fill(p, torso, hide, o);
    Fill(p, Ellipse(40.5, 41, 15, 12), chest, 0);
    Line(p, Polyline({{40.5, 33}, {40.5, 47}}), 1.2, hideShade);
    Fill(p, RoundRect(22, 50, 37, 7, 2), belt, o);
    Fill(p, RoundRect(35, 49, 11, 9, 2), gold, o);
    Fill(p, RoundRect(38.3, 51.5, 4.4, 4, 1), belt, 0);

    // Horns, curving up and out.
    QPainterPath hornLeft;
    hornLeft.moveTo(28, 14);
    hornLeft.cubicTo(20, 14, 14, 9, 13, 1);
    hornLeft.cubicTo(18, 6, 24, 7, 31, 8);
    hornLeft.closeSubpath();
    Fill(p, hornLeft, horn, o);
    Fill(p, QTransform(-1, 0, 0, 1, 81, 0).map(hornLeft), horn, o);
    Fill(p, Polygon({{13, 1}, {14.5, 5.5}, {17, 4.2}}), hornTip, 0);
    Fill(p, Polygon({{68, 1}, {66.5, 5.5}, {64, 4.2}}), hornTip, 0);

    // Head sunk between the shoulders.
    Fill(p, RoundRect(26, 6, 29, 24, 10), hide, o);

    // Glowing eyes under one heavy brow.
    Fill(p, Ellipse(34, 16, 3.8, 3), eyeGlow, 1.2);
    Fill(p, Ellipse(47, 16, 3.8, 3), eyeGlow, 1.2);
    Fill(p, Ellipse(34.4, 16.4, 1, 2.2), kInk, 0);
    Fill(p, Ellipse(46.6, 16.4, 1, 2.2), kInk, 0);
    Fill(p, Polygon({{28, 10.5}, {40.5, 15}, {53, 10.5}, {53, 13.5}, {40.5, 17.5}, {28, 13.5}}), kInk, 0);

    // Snarling mouth with tusks pointing up.
    Fill(p, RoundRect(31, 22, 19, 5, 2.5), kInk, 0);
    Fill(p, Polygon({{32.5, 27}, {34.5, 19}, {36.5, 27}}), horn, 1.0);
    Fill(p, Polygon({{44.5, 27}, {46.5, 19}, {48.5, 27}}), horn, 1.0);
    Fill(p, Ellipse(38, 20.5, 1.1, 0.8), kInk, 0);
    Fill(p, Ellipse(43, 20.5, 1.1, 0.8), kInk, 0);
}

// The mushroom power-up: a round golden cap with a darker rim band and cream
// freckles over a smiling stem. 33 x 33 units.
void DrawMushroom(QPainter& p) {
    const QColor cap(0xFF, 0xA4, 0x1B), rim(0xD9, 0x4F, 0x1A), freckle(0xFF, 0xF3, 0xD1);
    const QColor stem(0xFF, 0xF1, 0xD6), stemShade(0xEC, 0xD3, 0xAA), cheek(0xFF, 0xA9, 0x9E);
    const double o = 1.4;

    Fill(p, RoundRect(8.5, 15, 16, 16.5, 6.5), stem, o);
    Fill(p, RoundRect(19.5, 17, 3.5, 13, 1.7), stemShade, 0);

    QPainterPath capPath;
    capPath.moveTo(1.5, 18.5);
    capPath.cubicTo(0.5, 6, 9, 1.5, 16.5, 1.5);
    capPath.cubicTo(24, 1.5, 32.5, 6, 31.5, 18.5);
    capPath.cubicTo(27, 21.5, 6, 21.5, 1.5, 18.5);
    capPath.closeSubpath();
    Fill(p, capPath, cap, 0);
    p.save();
    p.setClipPath(capPath);
    QPainterPath band;
    band.moveTo(0, 14);
    band.cubicTo(8, 18, 25, 18, 33, 14);
    band.lineTo(33, 24);
    band.lineTo(0, 24);
    band.closeSubpath();
    Fill(p, band, rim, 0);
    p.restore();
    Fill(p, capPath, Qt::transparent, o);
    Fill(p, Ellipse(10, 7.5, 2.6, 2.1), freckle, 0);
    Fill(p, Ellipse(18.5, 5, 2.1, 1.7), freckle, 0);
    Fill(p, Ellipse(24.5, 9.5, 2.5, 2.0), freckle, 0);
    Fill(p, Ellipse(6.5, 12.5, 1.5, 1.3), freckle, 0);
    Fill(p, Ellipse(15.5, 11.5, 1.7, 1.4), freckle, 0);

    // A sleepy happy face.
    QPainterPath eyes;
    eyes.moveTo(11.8, 24);
    eyes.quadTo(13, 22.5, 14.2, 24);
    eyes.moveTo(18.8, 24);
    eyes.quadTo(20, 22.5, 21.2, 24);
    Line(p, eyes, 1.1);
    QPainterPath smile;
    smile.moveTo(14.5, 26.5);
    smile.quadTo(16.5, 28.3, 18.5, 26.5);
    Line(p, smile, 1.0);
    Fill(p, Ellipse(10.8, 26.5, 1.4, 0.9), cheek, 0);
    Fill(p, Ellipse(22.2, 26.5, 1.4, 0.9), cheek, 0);
}

// The fire flower: three flame petals, red outside and yellow at the heart,
// on a leafy stem. 33 x 33 units.
void DrawFireFlower(QPainter& p) {
    const QColor stem(0x2E, 0x8B, 0x3A), leaf(0x55, 0xC2, 0x4F);
    const QColor red(0xE5, 0x2B, 0x2B), orange(0xFF, 0x8A, 0x00), yellow(0xFF, 0xE9, 0x4A);
    const double o = 1.3;

    Stroke(p, Polyline({{16.5, 32}, {16.5, 24}, {16.5, 17}}), stem, 2.2, o);
    QPainterPath leftLeaf;
    leftLeaf.moveTo(16, 28);
    leftLeaf.cubicTo(12, 30, 6, 28, 4.5, 23.5);
    leftLeaf.cubicTo(9, 22.5, 14, 24, 16, 28);
    Fill(p, leftLeaf, leaf, o);
    Fill(p, QTransform(-1, 0, 0, 1, 33, -2).map(leftLeaf), leaf, o);

    // A flame: a teardrop with a curled tip, drawn at three sizes.
    auto flame = [](double cx, double base, double w, double h, double lean) {
        QPainterPath f;
        f.moveTo(cx, base);
        f.cubicTo(cx - w, base, cx - w, base - h * 0.55, cx - w * 0.2 + lean * 0.4, base - h * 0.8);
        f.cubicTo(cx + lean * 0.3, base - h * 0.9, cx + lean, base - h, cx + lean, base - h);
        f.cubicTo(cx + w * 0.4 + lean * 0.5, base - h * 0.7, cx + w, base - h * 0.45, cx + w, base - h * 0.3);
        f.cubicTo(cx + w, base - h * 0.05, cx + w * 0.5, base, cx, base);
        return f;
    };
    Fill(p, Rotated(flame(10, 17, 5.5, 13, -1.5), -28, {10, 17}), red, o);
    Fill(p, Rotated(flame(23, 17, 5.5, 13, 1.5), 28, {23, 17}), red, o);
    Fill(p, flame(16.5, 19, 7.5, 19, 0.5), red, o);
    Fill(p, flame(16.5, 18.5, 5.2, 14, 0.3), orange, 0);
    Fill(p, flame(16.5, 18, 3.2, 9, 0.2), yellow, 0);
    // Two bright eyes in the heart of the bloom.
    Fill(p, Ellipse(14.6, 13.5, 0.9, 1.6), kInk, 0);
    Fill(p, Ellipse(18.4, 13.5, 0.9, 1.6), kInk, 0);
}

// The player is drawn on its picture's own 50 x 67 grid; the others in the
// pixels they are shown at, stretched to their pictures' sizes.
constexpr std::array<Picture, 8> kPictures = {{
    {"Tovik", {50, 67}, {50, 67}, {41, 57}, DrawTovik},
    {"TovikRight", {50, 67}, {50, 67}, {41, 57}, DrawTovik},
    {"TovikLeft", {50, 67}, {50, 67}, {41, 57}, DrawTovik, true},
    {"Wumpet", {263, 314}, {33, 33}, {33, 33}, DrawWumpet},
    {"Zorbin", {237, 378}, {33, 50}, {33, 50}, DrawZorbin},
    {"Boss", {227, 235}, {81, 73}, {81, 73}, DrawBoss},
    {"imgMushroom", {948, 934}, {33, 33}, {33, 33}, DrawMushroom},
    {"imgFF", {268, 281}, {33, 33}, {33, 33}, DrawFireFlower},
}};

// The rim: this wide in surface pixels, in a light colour that stands out
// from black and still sits quietly on the cyan sky.
constexpr double kRimPixels = 0.8;
const QColor kRim(0xFF, 0xF6, 0xE0);

// The largest display scale the renderings are made for, and the scales
// they come in.
constexpr int kLargestDisplayScale = 4;
constexpr std::array<int, 3> kScales = {1, 2, 4};

// The smallest scale whose rendering has at least `needed` pixels each way,
// else the largest.
int CoveringScale(const Picture& picture, QSize needed) {
    for (const int scale : kScales) {
        const QSize size = picture.size * scale;
        if (size.width() >= needed.width() && size.height() >= needed.height()) return scale;
    }
    return kScales.back();
}

// The silhouette grown by an ellipse of radii (rx, ry) pixels: stamped at
// points around the ellipse and around one of half its size, which fills
// in everything in between for the shapes drawn here.
QImage Grown(const QImage& silhouette, double rx, double ry) {
    QImage grown(silhouette.size(), QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    QPainter p(&grown);
    constexpr int kSteps = 32;
    for (const double ring : {1.0, 0.5}) {
        for (int i = 0; i < kSteps; ++i) {
            const double angle = 2 * std::numbers::pi * i / kSteps;
            p.drawImage(QPointF(ring * rx * std::cos(angle), ring * ry * std::sin(angle)), silhouette);
        }
    }
    return grown;
}

// Paints a light rim around everything drawn on `image`, under it.
void AddRim(QImage& image, double rx, double ry) {
    QImage silhouette = image;
    {
        QPainter p(&silhouette);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(silhouette.rect(), kRim);
    }
    QImage rimmed = Grown(silhouette, rx, ry);
    QPainter p(&rimmed);
    p.drawImage(0, 0, image);
    p.end();
    image = rimmed;
}

}  // namespace

std::span<const Picture> GamePictures() { return kPictures; }

QImage Draw(const Picture& picture, int scale) {
    const QSize size = picture.size * scale;
    const double unitX = size.width() / picture.design.width();
    const double unitY = size.height() / picture.design.height();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(unitX, unitY);
    picture.draw(p);
    p.end();
    // The rim is as wide on screen whatever the picture's own units.
    const double rimUnits = kRimPixels * picture.design.width() / picture.shown.width();
    AddRim(image, rimUnits * unitX, rimUnits * unitY);
    if (picture.mirrored) image = image.mirrored(true, false);
    return image;
}

std::string Rendering::File() const {
    const std::string name = picture->name;
    return scale == 1 ? name + ".gif" : name + "@" + std::to_string(scale) + "x.gif";
}

std::vector<Rendering> Renderings() {
    std::vector<Rendering> renderings;
    for (const Picture& picture : kPictures) {
        std::set<int> scales = {1};
        for (int display = 2; display <= kLargestDisplayScale; ++display) {
            scales.insert(CoveringScale(picture, picture.shown * display));
        }
        for (const int scale : scales) renderings.push_back({&picture, scale});
    }
    return renderings;
}

}  // namespace hopwick::art
