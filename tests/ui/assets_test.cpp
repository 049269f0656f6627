#include <QImage>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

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
    // The figure stands free: the corners are see-through, the middle is not.
    for (const QPoint corner : {QPoint(0, 0), QPoint(c.width - 1, 0), QPoint(0, c.height - 1),
                                QPoint(c.width - 1, c.height - 1)}) {
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
    }
    EXPECT_EQ(qAlpha(image.pixel(c.width / 2, c.height / 2)), 255);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PictureFile,
                         ::testing::Values(PictureCase{PictureId::Tovik, 50, 67},
                                           PictureCase{PictureId::TovikRight, 50, 67},
                                           PictureCase{PictureId::TovikLeft, 50, 67},
                                           PictureCase{PictureId::Wumpet, 263, 314},
                                           PictureCase{PictureId::Zorbin, 237, 378},
                                           PictureCase{PictureId::Boss, 227, 235},
                                           PictureCase{PictureId::imgMushroom, 948, 934},
                                           PictureCase{PictureId::imgFF, 268, 281}),
                         [](const auto& param) { return std::string(PictureName(param.param.id)); });

QImage Pixels(PictureId id) { return QImage(PictureResource(id)).convertToFormat(QImage::Format_ARGB32); }

TEST(PlayerPictures, StartPictureLooksLikeRightFacingAndLeftIsItsMirror) {
    const QImage right = Pixels(PictureId::TovikRight);
    EXPECT_EQ(Pixels(PictureId::Tovik), right);
    EXPECT_EQ(Pixels(PictureId::TovikLeft), right.mirrored(true, false));
    EXPECT_NE(Pixels(PictureId::TovikLeft), right);
}

}  // namespace
}  // namespace hopwick
