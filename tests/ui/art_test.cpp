#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "Drawings.h"
#include "GifFacts.h"
#include "GifFile.h"

namespace hopwick::art {

// Test names and messages show the file, not the struct's bytes.
void PrintTo(const Rendering& rendering, std::ostream* out) { *out << rendering.File(); }

namespace {

// The most used colours come back exactly; only the rarest blends along
// the outlines take the nearest kept colour, which may be far off.
constexpr double kFarColour = 32;
constexpr double kMostlyFar = 0.01;
constexpr double kMeanColour = 3;

double Distance(QRgb a, QRgb b) {
    const double dr = qRed(a) - qRed(b);
    const double dg = qGreen(a) - qGreen(b);
    const double db = qBlue(a) - qBlue(b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// How a picture read back differs from the drawing it came from.
struct Likeness {
    int coverMismatches = 0;  // pixels opaque in one and see-through in the other
    double meanDistance = 0;  // over the pixels opaque in both
    double farShare = 0;      // of those, further than kFarColour
};

Likeness Compare(const QImage& drawing, const QImage& gif) {
    Likeness likeness;
    double total = 0;
    int opaque = 0;
    int far = 0;
    for (int y = 0; y < gif.height(); ++y) {
        for (int x = 0; x < gif.width(); ++x) {
            const QRgb drawn = drawing.pixel(x, y);
            const QRgb read = gif.pixel(x, y);
            const bool covered = qAlpha(drawn) >= 128;
            if (qAlpha(read) != (covered ? 255 : 0)) {
                ++likeness.coverMismatches;
                continue;
            }
            if (!covered) continue;
            const double distance = Distance(drawn, read);
            total += distance;
            far += distance > kFarColour;
            ++opaque;
        }
    }
    if (opaque > 0) {
        likeness.meanDistance = total / opaque;
        likeness.farShare = static_cast<double>(far) / opaque;
    }
    return likeness;
}

QImage ReadBack(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

class Regenerated : public ::testing::TestWithParam<Rendering> {
protected:
    QString Path() const { return QStringLiteral(HOPWICK_REGENERATED_DIR "/") + QString::fromStdString(GetParam().File()); }
    QImage Drawing() const {
        return Draw(*GetParam().picture, GetParam().scale).convertToFormat(QImage::Format_ARGB32);
    }
};

// The generator's own two steps, into the build tree: draw, then write.
TEST_P(Regenerated, ReadsBackAsTheDrawingItCameFrom) {
    const QImage drawing = Drawing();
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
    ASSERT_EQ(gif.size(), GetParam().Size());
    const Likeness likeness = Compare(drawing, gif);
    EXPECT_EQ(likeness.coverMismatches, 0);
    EXPECT_LE(likeness.meanDistance, kMeanColour);
    EXPECT_LE(likeness.farShare, kMostlyFar);
}

// The committed pictures are what the generator draws today: a drawing
// changed without rebuilding the art shows here. Another Qt may smooth an
// edge pixel differently, so a few may differ in coverage.
TEST_P(Regenerated, TheCommittedPictureIsTheDrawing) {
    const QImage committed = ReadBack(QStringLiteral(HOPWICK_ASSETS_DIR "/") + QString::fromStdString(GetParam().File()));
    ASSERT_EQ(committed.size(), GetParam().Size());
    const Likeness likeness = Compare(Drawing(), committed);
    const std::string stale = GetParam().File() + " is out of date: cmake --build BUILD --target hopwick_art";
    EXPECT_LE(likeness.coverMismatches, committed.width() * committed.height() / 500) << stale;
    EXPECT_LE(likeness.meanDistance, kMeanColour) << stale;
    EXPECT_LE(likeness.farShare, kMostlyFar) << stale;
}

INSTANTIATE_TEST_SUITE_P(Art, Regenerated, ::testing::ValuesIn(Renderings()), [](const auto& param) {
    std::string name = param.param.File();
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '@', '_');
    return name;
});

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
