// Prints the x pixel of the player on a screenshot: the middle of the area
// painted in the purple of Tovik's cap, which nothing else in level 1-1 has.
//
//   hopwick-e2e-find-player SCREENSHOT.png

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hopwick-e2e-find-player SCREENSHOT.png\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QColor cap(0x7E, 0x3F, 0xC9);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 16; };
    int found = 0;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (near(qRed(line[x]), cap.red()) && near(qGreen(line[x]), cap.green()) &&
                near(qBlue(line[x]), cap.blue())) {
                ++found;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (found < 5) {
        std::fprintf(stderr, "no player on %s\n", argv[1]);
        return 1;
    }
    std::printf("%d\n", (left + right) / 2);
    return 0;
}
