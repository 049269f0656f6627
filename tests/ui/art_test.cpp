#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "Drawings.h"
#include "GifFacts.h"
#include "GifFile.h"

namespace hopwick::art {

// Test names and messages show the file, not the struct's bytes.
void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.file; }

namespace {

// giflib reduces colours at five bits a channel, so a flat colour may come
// back a few levels darker; anything further off is a wrong entry.
constexpr double kNearColour = 32;
constexpr double kMeanColour = 12;

double Distance(QRgb a, QRgb b) {
    const double dr = qRed(a) - qRed(b);
    const double dg = qGreen(a) - qGreen(b);
    const double db = qBlue(a) - qBlue(b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

QImage ReadBack(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

class Regenerated : public ::testing::TestWithParam<Picture> {
protected:
    QString Path() const { return QStringLiteral(HOPWICK_REGENERATED_DIR "/") + GetParam().file; }
};

// The generator's own two steps, into the build tree: draw, then write.
TEST_P(Regenerated, ReadsBackAsTheDrawingItCameFrom) {
    const Picture& picture = GetParam();
    const QImage drawing = Draw(picture).convertToFormat(QImage::Format_ARGB32);
    std::string error;
    ASSERT_TRUE(WriteGif(drawing, Path().toStdString(), error)) << error;

    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const GifFacts facts = ReadGif(file.readAll());
    EXPECT_TRUE(facts.wellFormed);
    EXPECT_TRUE(facts.gif89a);
    EXPECT_EQ(facts.frames, 1);
    EXPECT_EQ(facts.globalColours, 256);
    EXPECT_TRUE(facts.transparent);
    EXPECT_EQ(facts.transparentIndex, kTransparentIndex);

    const QImage gif = ReadBack(Path());
    ASSERT_EQ(gif.size(), picture.size);
    double total = 0;
    int opaque = 0;
    for (int y = 0; y < gif.height(); ++y) {
        for (int x = 0; x < gif.width(); ++x) {
            const QRgb drawn = drawing.pixel(x, y);
            const QRgb read = gif.pixel(x, y);
            const bool covered = qAlpha(drawn) >= 128;
            ASSERT_EQ(qAlpha(read), covered ? 255 : 0) << "at " << x << ", " << y;
            if (!covered) continue;
            const double distance = Distance(drawn, read);
            ASSERT_LE(distance, kNearColour) << "at " << x << ", " << y;
            total += distance;
            ++opaque;
        }
    }
    ASSERT_GT(opaque, 0);
    EXPECT_LE(total / opaque, kMeanColour);
}

// The committed pictures are what the generator draws today: a drawing
// changed without rebuilding the art shows here. Another Qt may smooth an
// edge pixel differently, so a few may differ.
TEST_P(Regenerated, TheCommittedPictureIsTheDrawing) {
    const Picture& picture = GetParam();
    const QImage drawing = Draw(picture).convertToFormat(QImage::Format_ARGB32);
    const QImage committed = ReadBack(QStringLiteral(HOPWICK_ASSETS_DIR "/") + picture.file);
    ASSERT_EQ(committed.size(), picture.size);
    int differing = 0;
    for (int y = 0; y < committed.height(); ++y) {
        for (int x = 0; x < committed.width(); ++x) {
            const QRgb drawn = drawing.pixel(x, y);
            const QRgb read = committed.pixel(x, y);
            const bool covered = qAlpha(drawn) >= 128;
            differing += qAlpha(read) != (covered ? 255 : 0) || (covered && Distance(drawn, read) > kNearColour);
        }
    }
    EXPECT_LE(differing, committed.width() * committed.height() / 500)
        << picture.file << " is out of date: cmake --build BUILD --target hopwick_art";
}

INSTANTIATE_TEST_SUITE_P(Art, Regenerated, ::testing::ValuesIn(GamePictures().begin(), GamePictures().end()),
                         [](const auto& param) { return QString(param.param.file).section('.', 0, 0).replace('@', '_').toStdString(); });

TEST(WriteGif, SaysWhichFileItCouldNotWrite) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const std::string path = HOPWICK_REGENERATED_DIR "/no such folder/x.gif";
    std::string error;
    EXPECT_FALSE(WriteGif(image, path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(WriteGif, AWhollyTransparentPictureIsAllEntry255) {
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const QString path = QStringLiteral(HOPWICK_REGENERATED_DIR "/blank.gif");
    std::string error;
    ASSERT_TRUE(WriteGif(image, path.toStdString(), error)) << error;
    const QImage gif = ReadBack(path);
    ASSERT_EQ(gif.size(), image.size());
    for (int y = 0; y < gif.height(); ++y) {
        for (int x = 0; x < gif.width(); ++x) EXPECT_EQ(qAlpha(gif.pixel(x, y)), 0);
    }
}

}  // namespace
}  // namespace hopwick::art
