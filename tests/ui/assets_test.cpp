#include <QImage>
#include <QFile>
#include <QImageReader>
#include <QSizeF>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

#include "GifFacts.h"
#include "Pictures.h"

namespace hopwick {
namespace {

struct PictureCase {
    PictureId id;
    int width;
    int height;
};

class PictureFile : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFile, IsOneFrameOfTheCatalogueSizeWithEntry255Transparent) {
    const PictureCase c = GetParam();
    QFile file(PictureResource(c.id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << PictureName(c.id);
    const GifFacts facts = ReadGif(file.readAll());
    EXPECT_TRUE(facts.wellFormed);
    EXPECT_TRUE(facts.gif89a);  // the transparent entry needs 89a's control block
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_EQ(facts.globalColours, 256);
    EXPECT_EQ(facts.frames, 1);
    EXPECT_TRUE(facts.transparent);
    EXPECT_EQ(facts.transparentIndex, 255);

    const QImage image = QImage(PictureResource(c.id)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(c.width, c.height));
    // The figure stands free: the top corners are see-through, the middle is
    // not. (The player's shoes may fill a bottom corner: they reach the
    // box's edges.)
    for (const QPoint corner : {QPoint(0, 0), QPoint(c.width - 1, 0)}) EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
    EXPECT_EQ(qAlpha(image.pixel(c.width / 2, c.height / 2)), 255);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PictureFile,
                         ::testing::Values(PictureCase{PictureId::Tovik, 50, 67},
                                           PictureCase{PictureId::TovikRight, 50, 67},
                                           PictureCase{PictureId::TovikLeft, 50, 67},
                                           PictureCase{PictureId::Wumpet, 263, 314},
                                           PictureCase{PictureId::Zorbin, 237, 378},
                                           PictureCase{PictureId::Boss, 227, 235},
                                           PictureCase{PictureId::mushroom, 948, 934},
                                           PictureCase{PictureId::fireFlower, 268, 281}),
                         [](const auto& param) { return std::string(PictureName(param.param.id)); });

QImage Pixels(PictureId id) { return QImage(PictureResource(id)).convertToFormat(QImage::Format_ARGB32); }

TEST(PlayerPictures, StartPictureLooksLikeRightFacingAndLeftIsItsMirror) {
    const QImage right = Pixels(PictureId::TovikRight);
    EXPECT_EQ(Pixels(PictureId::Tovik), right);
    EXPECT_EQ(Pixels(PictureId::TovikLeft), right.mirrored(true, false));
    EXPECT_NE(Pixels(PictureId::TovikLeft), right);
}

// A player standing on the very corner of a brick must be seen to stand on
// it: the shoes reach the bottom of the box and its left and right edges.
TEST(PlayerPictures, TheFeetReachTheEdgesOfTheBox) {
    for (const PictureId id : {PictureId::Tovik, PictureId::TovikRight, PictureId::TovikLeft}) {
        const QImage image = Pixels(id);
        const auto opaqueAt = [&](int x, int y) { return qAlpha(image.pixel(x, y)) == 255; };
        bool bottom = false, left = false, right = false;
        for (int x = 0; x < image.width(); ++x) bottom = bottom || opaqueAt(x, image.height() - 1);
        // Below the hips, so a hand or the scarf does not count.
        for (int y = image.height() * 3 / 4; y < image.height(); ++y) {
            left = left || opaqueAt(0, y);
            right = right || opaqueAt(image.width() - 1, y);
        }
        EXPECT_TRUE(bottom && left && right) << PictureName(id) << ": bottom " << bottom << ", left " << left
                                             << ", right " << right;
    }
}

struct ShownCase {
    PictureId id;
    QSize shown;  // the largest the game shows it, in surface pixels
};

class PictureSources : public ::testing::TestWithParam<ShownCase> {};

QSize SourceSize(PictureId id, QSize pixels) { return QImageReader(PictureSource(id, pixels)).size(); }

// Up to four device pixels to a surface pixel (a 5K screen filled), a
// picture is drawn from a rendering at least as large as it is shown, and
// never from a larger one than needed when the 1x picture does.
TEST_P(PictureSources, NothingIsEnlargedUpToFourTimesTheSurface) {
    const ShownCase c = GetParam();
    EXPECT_EQ(PictureSource(c.id, c.shown), PictureResource(c.id));
    for (const double scale : {1.5, 2.0, 3.0, 4.0}) {
        const QSize pixels = (QSizeF(c.shown) * scale).toSize();
        const QSize source = SourceSize(c.id, pixels);
        EXPECT_GE(source.width(), pixels.width()) << scale;
        EXPECT_GE(source.height(), pixels.height()) << scale;
    }
}

// Each larger rendering is the same drawing: a whole multiple of the
// picture's size that, reduced to it, covers the same pixels in the same
// colours.
TEST_P(PictureSources, LargerRenderingsAreTheSameDrawing) {
    const ShownCase c = GetParam();
    const QImage picture = Pixels(c.id);
    const QString path = PictureSource(c.id, c.shown * 4);
    if (path == PictureResource(c.id)) return;
    QImage rendering(path);
    rendering.setDevicePixelRatio(1);
    const int scale = rendering.width() / picture.width();
    ASSERT_GE(scale, 2) << qPrintable(path);
    ASSERT_EQ(rendering.size(), picture.size() * scale) << qPrintable(path);
    const QImage reduced = rendering.convertToFormat(QImage::Format_ARGB32)
                               .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y);
            const QRgb b = reduced.pixel(x, y);
            const bool bothOpaque = qAlpha(a) == 255 && qAlpha(b) == 255;
            differing += (qAlpha(a) == 255) != (qAlpha(b) >= 128) ||
                         (bothOpaque && std::abs(qGray(a) - qGray(b)) > 64);
        }
    }
    EXPECT_LE(differing, picture.width() * picture.height() / 20) << qPrintable(path);
}

TEST_P(PictureSources, BeyondTheLargestRenderingGivesTheLargest) {
    const ShownCase c = GetParam();
    const QSize huge(100000, 100000);
    const QSize largest = SourceSize(c.id, huge);
    EXPECT_GE(largest.width(), SourceSize(c.id, c.shown * 4).width());
    EXPECT_GE(largest.height(), SourceSize(c.id, c.shown * 4).height());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PictureSources,
                         ::testing::Values(ShownCase{PictureId::Tovik, {41, 57}},
                                           ShownCase{PictureId::TovikRight, {41, 57}},
                                           ShownCase{PictureId::TovikLeft, {41, 57}},
                                           ShownCase{PictureId::Wumpet, {33, 33}},
                                           ShownCase{PictureId::Zorbin, {33, 50}},
                                           ShownCase{PictureId::Boss, {81, 73}},
                                           ShownCase{PictureId::mushroom, {33, 33}},
                                           ShownCase{PictureId::fireFlower, {33, 33}}),
                         [](const auto& param) { return std::string(PictureName(param.param.id)); });

TEST(PictureSource, NoPictureHasNoSource) { EXPECT_TRUE(PictureSource(PictureId::None, {10, 10}).isEmpty()); }

}  // namespace
}  // namespace hopwick
