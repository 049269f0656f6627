#include <QImage>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "Pictures.h"

namespace hopwick {
namespace {

// What the GIF's blocks say about it: Qt decodes the palette away, so the
// file itself is read.
struct GifFacts {
    bool wellFormed = false;
    int width = 0;
    int height = 0;
    int globalColours = 0;
    int frames = 0;
    bool transparent = false;
    int transparentIndex = -1;
};

GifFacts ReadGif(const QByteArray& data) {
    GifFacts facts;
    const auto byte = [&](qsizetype i) { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0; };
    if (!data.startsWith("GIF89a") && !data.startsWith("GIF87a")) return facts;
    facts.width = byte(6) | byte(7) << 8;
    facts.height = byte(8) | byte(9) << 8;
    qsizetype pos = 13;
    if (byte(10) & 0x80) {
        facts.globalColours = 2 << (byte(10) & 7);
        pos += 3 * facts.globalColours;
    }
    const auto skipSubBlocks = [&] {
        while (pos < data.size() && byte(pos) != 0) pos += byte(pos) + 1;
        ++pos;
    };
    while (pos < data.size()) {
        const int kind = byte(pos);
        if (kind == 0x3B) {
            facts.wellFormed = true;
            break;
        }
        if (kind == 0x21) {
            if (byte(pos + 1) == 0xF9 && byte(pos + 2) == 4) {
                facts.transparent = (byte(pos + 3) & 1) != 0;
                facts.transparentIndex = byte(pos + 6);
            }
            pos += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            ++facts.frames;
            const int packed = byte(pos + 9);
            pos += 10;
            if (packed & 0x80) pos += 3 * (2 << (packed & 7));
            ++pos;  // LZW minimum code size
            skipSubBlocks();
        } else {
            break;
        }
    }
    return facts;
}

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
