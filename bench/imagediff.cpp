// Compares two screenshots: prints the share of pixels that differ by more
// than a small tolerance in any channel, and the largest difference.
// Exit code 0 when the pictures match within the allowed share.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <QImage>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrolin_imagediff A.png B.png [allowed-share]\n");
        return 2;
    }
    const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const double allowed = argc > 3 ? std::atof(argv[3]) : 0.001;
    if (a.isNull() || b.isNull() || a.size() != b.size()) {
        std::printf("differ: sizes %dx%d and %dx%d\n", a.width(), a.height(), b.width(),
                    b.height());
        return 1;
    }
    // Antialiased text may round differently between the two paths.
    constexpr int kTolerance = 8;
    qint64 differing = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])),
                                    std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            largest = std::max(largest, d);
            if (d > kTolerance)
                ++differing;
        }
    }
    const double share = double(differing) / (double(a.width()) * a.height());
    std::printf("%s: %.4f%% of pixels differ (largest channel difference %d)\n",
                share <= allowed ? "same" : "differ", share * 100.0, largest);
    return share <= allowed ? 0 : 1;
}
