#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Fakes.h"
#include "sim/RenderPng.h"
#include "ui/Render.h"

namespace hopwick {
namespace {

const QColor kSky(0x00, 0xFF, 0xFF);
const QColor kGrass(0x00, 0xC0, 0x00);
const QColor kBrown(0x80, 0x40, 0x00);
const QColor kOrange(0xFF, 0x80, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kGrey(0x80, 0x80, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// A clear patch of sky in level 1-1, in twips and in pixels.
constexpr float kSkyLeft = 6000;
constexpr float kSkyTop = 1500;
constexpr int kSkyX = 400;
constexpr int kSkyY = 100;

class Painter : public ::testing::Test {
protected:
    Painter() { game.Form_Load(); }

    QColor At(int x, int y) { return QColor(painter.Render(game).pixel(x, y)); }

    static void PutInSky(SceneObject& object) {
        object.Left = kSkyLeft;
        object.Top = kSkyTop;
        object.Visible = true;
    }

    test::QuietPlatform platform;
    Game game{platform};
    ScenePainter painter;
};

TEST_F(Painter, FillsTheBackgroundWithTheWindowColour) {
    EXPECT_EQ(painter.Render(game).size(), QSize(kSurfaceWidth, kSurfaceHeight));
    EXPECT_EQ(At(640, 150), kSky);
    game.Form1.BackColor = 0;
    EXPECT_EQ(At(640, 150), QColor(Qt::black));
}

TEST_F(Painter, DrawsTheFloorInItsColour) {
    EXPECT_EQ(At(10, 360), kGrass);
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
    const Case cases[] = {
        {"shpBlock", 0, "shpGoldBlock", 0, kBrown},
        {"MovingBlock", 0, "shpBlock", 0, kOrange},
        {"shpGoldBlock", 4, "shpFloor", 3, kYellow},
    };
    ScenePainter painter;
    for (const Case& c : cases) {
        test::QuietPlatform platform;
        Game game(platform);
        game.Form_Load();
        for (SceneObject* object : {game.scene.Find(c.upper, c.upperIndex), game.scene.Find(c.lower, c.lowerIndex)}) {
            ASSERT_NE(object, nullptr);
            object->Left = kSkyLeft;
            object->Top = kSkyTop;
        }
        EXPECT_EQ(QColor(painter.Render(game).pixel(kSkyX + 5, kSkyY + 5)), c.expected) << c.upper << " over " << c.lower;
    }
}

TEST_F(Painter, AHiddenObjectIsNotDrawn) {
    PutInSky(game.scene.shpBlock[0]);
    EXPECT_EQ(At(kSkyX + 5, kSkyY + 5), kBrown);
    game.scene.shpBlock[0].Visible = false;
    EXPECT_EQ(At(kSkyX + 5, kSkyY + 5), kSky);
}

TEST_F(Painter, APictureLeavesItsTransparentPixelsUnpainted) {
    PutInSky(game.scene.Tovik);
    const QImage image = painter.Render(game);
    EXPECT_EQ(QColor(image.pixel(kSkyX, kSkyY)), kSky);  // the picture's corner is transparent
    int painted = 0;
    for (int y = kSkyY; y < kSkyY + 41; ++y) {
        for (int x = kSkyX; x < kSkyX + 33; ++x) painted += QColor(image.pixel(x, y)) != kSky;
    }
    EXPECT_GT(painted, 33 * 41 / 3);
    EXPECT_LT(painted, 33 * 41);
}

TEST_F(Painter, ALabelFillsItsBackColourAndDrawsItsBorder) {
    game.scene.lblMessage.BackColor = 0x00808080;
    // lblMessage spans pixels 8..120 across; "Lives: 3" ends well before.
    EXPECT_EQ(At(118, 12), kGrey);
    // lblQ(1) sits at pixel (744, 232), 49 x 25, with a thin black border.
    EXPECT_EQ(At(744, 244), QColor(Qt::black));
    EXPECT_EQ(At(746, 234), kYellow);
    // Its caption is drawn in the middle.
    bool dark = false;
    for (int x = 760; x < 776; ++x) dark |= At(x, 244).lightness() < 100;
    EXPECT_TRUE(dark);
}

TEST_F(Painter, AnOvalFillsTheEllipseInsideItsRectangle) {
    PutInSky(game.scene.Fireball);  // 255 twips: 17 pixels
    EXPECT_EQ(At(kSkyX + 8, kSkyY + 8), kRed);
    EXPECT_EQ(At(kSkyX, kSkyY), kSky);
}

TEST_F(Painter, ObjectsFarBeyondTheSurfaceAreDrawnWithoutTrouble) {
    SceneObject& brick = game.scene.shpBlock[0];
    PutInSky(brick);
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
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), painter.Render(game));

    EXPECT_FALSE(RenderPng(game, QDir(dir.path()).filePath(QStringLiteral("no/such/dir.png")).toStdString(), error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace hopwick
