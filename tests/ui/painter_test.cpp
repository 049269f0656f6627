/*
 * Tests of how ScenePainter draws a level 1 game at one device pixel per pixel. Each test starts a
 * game on a RecordingPlatform, changes the scene, renders the whole frame as a 1272 x 368 QImage
 * and reads pixel colours back. Most tests move an object onto a clear patch of sky so that
 * nothing else shares its pixels. The label tests look up the text operations that ComposeFrame
 * builds and measure them with the label font. The last test checks that RenderPng writes the same
 * image to disk.
 */
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <string_view>

#include <gtest/gtest.h>

#include "tools/sim/RenderPng.h"
#include "support/RecordingPlatform.h"
#include "ui/Render.h"
#include "support/SceneLookup.h"

namespace hopwick {
namespace {

// These are the colours the rendered pixels are compared against, given as red, green and blue;
// the order test shows bricks in brown, moving blocks in orange and gold blocks in yellow.
const QColor kSky(0x00, 0xFF, 0xFF);
const QColor kGrass(0x00, 0xC0, 0x00);
const QColor kBrown(0x80, 0x40, 0x00);
const QColor kOrange(0xFF, 0x80, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// A clear patch of sky in level 1-1, in twips and in pixels.
constexpr float kSkyLeft = 6000;
// 15 twips make a pixel, so 6000 and 1500 twips land at pixel (400, 100), which are the two values
// below.
constexpr float kSkyTop = 1500;
constexpr int kSkyX = 400;
constexpr int kSkyY = 100;

class Painter : public ::testing::Test {
protected:
    // The game is started before any test reads a pixel, so the scene is already populated.
    Painter() { game.Start(); }

    // Each read renders a whole new frame, so any change made to the game since the last read
    // always shows.
    QColor At(int x, int y) { return QColor(painter.Render(game).pixel(x, y)); }

    // Visible is set too, so the object is drawn whether or not it started hidden.
    static void PutInSky(SceneObject& object) {
        object.Left = kSkyLeft;
        object.Top = kSkyTop;
        object.Visible = true;
    }

    // The members are built in the order they are declared, and game takes platform in its
    // constructor, so platform must stay declared first.
    test::RecordingPlatform platform;
    Game game{platform};
    ScenePainter painter;
};

TEST_F(Painter, FillsTheBackgroundWithTheWindowColour) {
    EXPECT_EQ(painter.Render(game).size(), QSize(1272, 368));
    EXPECT_EQ(At(640, 150), kSky);
    // Changing the form's back colour changes the fill of the next frame.
    game.Form1.BackColor = 0;
    EXPECT_EQ(At(640, 150), QColor(Qt::black));
}

TEST_F(Painter, DrawsTheFloorInItsColour) {
    EXPECT_EQ(At(10, 360), kGrass);
    // The floor's top at 5040 twips divided by 15 gives pixel row 336, so row 330 is still sky.
    EXPECT_EQ(At(10, 330), kSky);  // the floor's top is at 5040 twips, pixel 336
    EXPECT_EQ(At(10, 336), kGrass);
}

TEST(PainterOrder, AnObjectEarlierInDrawOrderCoversALaterOne) {
    struct Case {
        const char* upper;
        int upperIndex;
        const char* lower;
        int lowerIndex;
        QColor expected;
    };
    // In each case the first object is drawn over the second. Both are placed on the same patch,
    // so the expected colour is the fill of the upper one.
    const Case cases[] = {
        {"shpBlock", 0, "shpGoldBlock", 0, kBrown},
        {"MovingBlock", 0, "shpBlock", 0, kOrange},
        {"shpGoldBlock", 4, "shpFloor", 3, kYellow},
    };
    // A single painter serves each case's freshly started game.
    ScenePainter painter;
    for (const Case& c : cases) {
        test::RecordingPlatform platform;
        Game game(platform);
        game.Start();
        for (SceneObject* object : {test::FindObject(game.scene, c.upper, c.upperIndex), test::FindObject(game.scene, c.lower, c.lowerIndex)}) {
            ASSERT_NE(object, nullptr);
            object->Left = kSkyLeft;
            object->Top = kSkyTop;
        }
        // The sample point is 5 pixels inside the shared corner at (400, 100). This keeps it
        // inside both objects and clear of the outlines drawn on their edges.
        EXPECT_EQ(QColor(painter.Render(game).pixel(kSkyX + 5, kSkyY + 5)), c.expected) << c.upper << " over " << c.lower;
    }
}

TEST_F(Painter, AHiddenObjectIsNotDrawn) {
    PutInSky(game.scene.bricks[0]);
    // Pixel (405, 105) lies inside the brick, past its black outline.
    EXPECT_EQ(At(kSkyX + 5, kSkyY + 5), kBrown);
    game.scene.bricks[0].Visible = false;
    EXPECT_EQ(At(kSkyX + 5, kSkyY + 5), kSky);
}

TEST_F(Painter, APictureLeavesItsTransparentPixelsUnpainted) {
    PutInSky(game.scene.Tovik);
    const QImage image = painter.Render(game);
    EXPECT_EQ(QColor(image.pixel(kSkyX, kSkyY)), kSky);  // the picture's corner is transparent
    int painted = 0;
    // The player's picture covers 33 x 41 pixels. More than a third of them are painted but not
    // all, so the transparent pixels keep the sky behind them.
    for (int y = kSkyY; y < kSkyY + 41; ++y) {
        for (int x = kSkyX; x < kSkyX + 33; ++x) painted += QColor(image.pixel(x, y)) != kSky;
    }
    EXPECT_GT(painted, 33 * 41 / 3);
    EXPECT_LT(painted, 33 * 41);
}

TEST_F(Painter, ALabelFillsItsBackColourAndDrawsItsBorder) {
    // The value 0x00808080 has the same byte in each colour place, so it gives the grey kGrey
    // whatever the byte order.
    game.scene.livesLabel.BackColor = 0x00808080;
    // livesLabel spans pixels 8..120 across; "Lives: 3" ends well before.
    EXPECT_EQ(At(118, 12), kGrey);
    // questionFaces(1) sits at pixel (744, 232), 49 x 25, with a thin black border.
    EXPECT_EQ(At(744, 244), QColor(Qt::black));
    // Two pixels in from the corner lies past the thin border, inside the yellow back colour.
    EXPECT_EQ(At(746, 234), kYellow);
    // Its caption is drawn in the middle.
    bool dark = false;
    // A dark pixel anywhere along this row through the box's middle is taken as evidence of the
    // caption.
    for (int x = 760; x < 776; ++x) dark |= At(x, 244).lightness() < 100;
    EXPECT_TRUE(dark);
}

// The three labels at the top with their widest captions: a six-digit
// score keeps 4 pixels free at its left, the two words a pixel at their
// right.
struct TopLabel {
    // This is a pointer to a member, so the same table works for the scene of any Game.
    SceneObject Scene::*label;
    const char* caption;
    // This is the number of pixels the caption must leave free at 1x; it is multiplied by the
    // scale for 2x.
    int spare;
};
constexpr TopLabel kTopLabels[] = {
    {&Scene::scoreLabel, "888888", 4},
    {&Scene::scoreTitle, "Score:", 1},
    {&Scene::livesLabel, "Lives: 3", 1},
};

// The text operation that draws `caption` in a frame of `game`.
DrawOp TextOp(const Game& game, std::string_view caption) {
    Frame frame;
    ComposeFrame(game, frame);
    for (const DrawOp& op : frame.ops) {
        // Only a text operation whose text equals the caption matches. If none matches, the test
        // fails but goes on with a default operation.
        if (op.kind == DrawKind::Text && frame.TextOf(op) == caption) return op;
    }
    ADD_FAILURE() << "no text " << caption;
    return {};
}

TEST_F(Painter, LabelFontIsInstalled) {
    // QFontInfo describes the font that was actually resolved, so a fallback family would show up
    // here instead of the requested one.
    const QFontInfo font(LabelFont(TextOp(game, "Score:")));
    EXPECT_EQ(font.family().toStdString(), "Liberation Sans") << "is fonts-liberation installed?";
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pixelSize(), 24);
}

TEST_F(Painter, LabelCaptionsFitTheirBoxesAtOneAndTwoDevicePixelsAPixel) {
    for (const TopLabel& top : kTopLabels) (game.scene.*top.label).Caption = top.caption;
    for (const TopLabel& top : kTopLabels) {
        const DrawOp op = TextOp(game, top.caption);
        for (int scale : {1, 2}) {
            QFont font = LabelFont(op);
            // Both the font's pixel size and the box width are scaled. For "Score:" at 2x, the
            // text must leave at least 2 pixels of the box free.
            font.setPixelSize(font.pixelSize() * scale);
            const int box = op.box.width * scale;
            const int text = QFontMetrics(font).horizontalAdvance(QString::fromLatin1(top.caption));
            EXPECT_GE(box - text, top.spare * scale) << top.caption << " at " << scale << "x: " << text << " of " << box;
        }
    }
}

TEST_F(Painter, LabelCaptionsLeaveTheirMarginsUnpainted) {
    for (const TopLabel& top : kTopLabels) (game.scene.*top.label).Caption = top.caption;
    const QImage image = painter.Render(game);
    for (const TopLabel& top : kTopLabels) {
        const SceneObject& label = game.scene.*top.label;
        const QRect box = ToQRect(PixelRect(label));
        const QColor back = ToQColor(ToRgb(label.BackColor));
        // left starts past the box's right edge and right starts before its left edge. If no pixel
        // differs from the back colour, left stays greater than right and the assertion below
        // fails.
        int left = box.right() + 1;
        int right = box.left() - 1;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (QColor(image.pixel(x, y)) == back) continue;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ASSERT_LE(left, right) << top.caption << " left no mark";
        // Right-aligned text keeps its room at the left, left-aligned text at
        // the right.
        const bool rightAligned = label.Alignment == TextAlign::Right;
        EXPECT_GE(rightAligned ? left - box.left() : box.right() - right, top.spare) << top.caption;
        // The marks must span more than 40 pixels, so the caption was really drawn.
        EXPECT_GT(right - left, 40) << top.caption;
    }
}

TEST_F(Painter, AnOvalFillsTheEllipseInsideItsRectangle) {
    // 255 twips make 17 pixels. The centre, 8 pixels in, is red, while the corner of the bounding
    // rectangle lies outside the ellipse and stays sky.
    PutInSky(game.scene.Fireball);  // 255 twips: 17 pixels
    EXPECT_EQ(At(kSkyX + 8, kSkyY + 8), kRed);
    EXPECT_EQ(At(kSkyX, kSkyY), kSky);
}

TEST_F(Painter, ObjectsFarBeyondTheSurfaceAreDrawnWithoutTrouble) {
    SceneObject& brick = game.scene.bricks[0];
    PutInSky(brick);
    // The brick runs from -1e9 twips across 3e9 twips, so it covers the whole width. Pixel x 5
    // lies left of the player's picture, which starts at pixel 400, so only the brick shows there.
    brick.Left = -1e9f;
    brick.Width = 3e9f;
    PutInSky(game.scene.Tovik);
    game.scene.Tovik.Width = 1e9f;
    game.scene.Tovik.Height = 1e9f;
    EXPECT_EQ(At(5, kSkyY + 8), kBrown);
}

TEST_F(Painter, RenderPngWritesTheSurface) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath(QStringLiteral("frame.png")).toStdString();
    std::string error;
    ASSERT_TRUE(RenderPng(game, path, error)) << error;
    const QImage written(QString::fromStdString(path));
    // The PNG is read back and converted to RGB32, and it must match Render pixel for pixel.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), painter.Render(game));

    // Writing into a directory that does not exist fails and leaves a message in error.
    EXPECT_FALSE(RenderPng(game, QDir(dir.path()).filePath(QStringLiteral("no/such/dir.png")).toStdString(), error));
    EXPECT_FALSE(error.empty());

    // Level 1-4 narrows the window: the picture is as narrow.
    game.LoadLevel4();
    ASSERT_TRUE(RenderPng(game, path, error)) << error;
    // The written image follows the level's narrowed window, 774 pixels wide.
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(774, 368));
}

}  // namespace
}  // namespace hopwick
