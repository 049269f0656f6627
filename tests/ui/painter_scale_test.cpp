// The painter at device pixel ratios above 1: drawn at the device's
// resolution rather than enlarged from a 1x frame, outlines on their fills'
// edges, and nothing drawn outside the view.
#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

#include "Pictures.h"
#include "support/RecordingPlatform.h"
#include "ui/Render.h"

namespace hopwick {
namespace {

const QColor kSky(0x00, 0xFF, 0xFF);
const QColor kBrown(0x80, 0x40, 0x00);

class PainterScaled : public ::testing::Test {
protected:
    PainterScaled() { game.Start(); }

    // The share of a device rectangle's 2 x 2 blocks that are not one colour:
    // none in a frame painted at 1x and doubled.
    static double Detail(const QImage& image, const QRect& area) {
        int blocks = 0;
        int detailed = 0;
        for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2) {
            for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
                const QRgb corner = image.pixel(x, y);
                ++blocks;
                detailed += image.pixel(x + 1, y) != corner || image.pixel(x, y + 1) != corner ||
                            image.pixel(x + 1, y + 1) != corner;
            }
        }
        return blocks == 0 ? 0 : static_cast<double>(detailed) / blocks;
    }

    test::RecordingPlatform platform;
    Game game{platform};
    ScenePainter painter;
};

TEST_F(PainterScaled, AtTwiceTheSizeTextAndPicturesHaveDetailOfTheirOwn) {
    const QImage once = painter.Render(game);
    const QImage twice = painter.Render(game, 2);
    ASSERT_EQ(twice.size(), QSize(2544, 736));
    const QImage doubled = once.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_EQ(Detail(doubled, doubled.rect()), 0);

    // The player's picture and the lives label's text.
    const auto onDevice = [](const SceneObject& object) {
        const PixelBox box = DeviceBox(ViewAtScale(1272, 2), PixelRect(object));
        return QRect(box.x, box.y, box.width, box.height);
    };
    const QRect lives = onDevice(game.scene.livesLabel);
    for (const QRect& area : {onDevice(game.scene.Tovik), lives.adjusted(0, 0, -lives.width() / 2, 0)}) {
        EXPECT_GT(Detail(twice, area), 0.1) << area.x() << "," << area.y();
    }
    // The picture comes from a larger rendering of the drawing: it is not
    // the 1x picture enlarged, smoothly or not.
    const QRect player = onDevice(game.scene.Tovik);
    QImage enlarged(player.size(), QImage::Format_RGB32);
    enlarged.fill(kSky);
    QPainter onSky(&enlarged);
    onSky.drawImage(0, 0, QImage(PictureResource(PictureId::Tovik))
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(player.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    onSky.end();
    int differing = 0;
    for (int y = 0; y < player.height(); ++y) {
        for (int x = 0; x < player.width(); ++x) differing += twice.pixel(player.x() + x, player.y() + y) != enlarged.pixel(x, y);
    }
    EXPECT_GT(differing, player.width() * player.height() / 10);

    // Over the whole frame most pixels still match (flat sky, ground, fills),
    // but not all but a few as an enlarged frame would.
    int same = 0;
    for (int y = 0; y < twice.height(); ++y) {
        for (int x = 0; x < twice.width(); ++x) same += twice.pixel(x, y) == doubled.pixel(x, y);
    }
    EXPECT_LT(static_cast<double>(same) / (twice.width() * twice.height()), 0.995);
}

TEST_F(PainterScaled, OutlinesLieOnTheEdgeOfTheirFillAtAnyScale) {
    SceneObject& brick = game.scene.bricks[0];
    brick.Left = 6015;  // pixel 401: odd, so half scales land between pixels
    brick.Top = 1515;
    for (const double scale : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        const QImage image = painter.Render(game, scale);
        const ViewPlacement view = ViewAtScale(1272, scale);
        const PixelBox box = DeviceBox(view, PixelRect(brick));
        const int line = LineWidth(view);
        const int middle = box.y + box.height / 2;
        // Left to right through the middle: sky, the line, brick, the line, sky.
        EXPECT_EQ(QColor(image.pixel(box.x - 1, middle)), kSky);
        for (int i = 0; i < line; ++i) {
            EXPECT_EQ(QColor(image.pixel(box.x + i, middle)), QColor(Qt::black)) << i;
            EXPECT_EQ(QColor(image.pixel(box.x + box.width - 1 - i, middle)), QColor(Qt::black)) << i;
        }
        EXPECT_EQ(QColor(image.pixel(box.x + line, middle)), kBrown);
        EXPECT_EQ(QColor(image.pixel(box.x + box.width - 1 - line, middle)), kBrown);
        EXPECT_EQ(QColor(image.pixel(box.x + box.width, middle)), kSky);
        // And top to bottom through the middle.
        const int centre = box.x + box.width / 2;
        EXPECT_EQ(QColor(image.pixel(centre, box.y - 1)), kSky);
        EXPECT_EQ(QColor(image.pixel(centre, box.y)), QColor(Qt::black));
        EXPECT_EQ(QColor(image.pixel(centre, box.y + line)), kBrown);
        EXPECT_EQ(QColor(image.pixel(centre, box.y + box.height - 1)), QColor(Qt::black));
        EXPECT_EQ(QColor(image.pixel(centre, box.y + box.height)), kSky);
    }
}

TEST_F(PainterScaled, NothingIsDrawnOutsideTheView) {
    // The narrow last level, with objects reaching past the view's right
    // and bottom edges and a label cut by the right edge.
    game.LoadLevel4();
    game.scene.scoreLabel.Left = 11000;
    Frame frame;
    ComposeFrame(game, frame);
    const QColor outside(255, 0, 255);
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        QImage image(2200, 1000, QImage::Format_RGB32);
        image.fill(outside);
        const ViewPlacement view{37, 21, static_cast<int>(std::lround(774 * scale)),
                                 static_cast<int>(std::lround(368 * scale)), scale};
        QPainter onImage(&image);
        painter.Draw(onImage, frame, view);
        onImage.end();
        const QRect inside(view.x, view.y, view.width, view.height);
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                if (inside.contains(x, y)) continue;
                ASSERT_EQ(QColor(image.pixel(x, y)), outside) << x << "," << y;
            }
        }
        EXPECT_NE(QColor(image.pixel(inside.right(), inside.bottom())), outside);
    }
}

}  // namespace
}  // namespace hopwick
