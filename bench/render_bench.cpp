// Drawing a 12-megapixel picture into a 1600x1200 window buffer, scaled to
// fit and turned by 30 degrees, through each of the image's paths (the
// system's alpha blend, GDI+, its own resampling and blending), beside
// Qt transforming the same picture with Qt::SmoothTransformation and
// QPainter drawing it. The smooth transformation averages the pixels when it
// shrinks and turns the whole picture before the window clips it; the own
// path samples bilinearly and makes only what lands in the window, so a
// second reference, QPainter sampling bilinearly straight into the window,
// shows the same work side by side.
#include "bench/BenchSupport.h"

#include "image/cDib32.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kWindowWidth = 1600, kWindowHeight = 1200;
constexpr int kRuns = 5;
constexpr float kAngle = 30;

// A picture with detail everywhere and partly transparent corners.
void FillPicture(uint8_t* bits, int width, int height) {
    for (int y = 0; y < height; ++y) {
        uint8_t* p = bits + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            const uint8_t a = (x < 200 && y < 200) ? uint8_t(x + y) / 2 + 50 : 255;
            p[0] = uint8_t((x * 7 + y) & 255) * a / 255;
            p[1] = uint8_t((x ^ y) & 255) * a / 255;
            p[2] = uint8_t((y * 3) & 255) * a / 255;
            p[3] = a;
        }
    }
}

double Fastest(const std::function<void()>& draw) { return bench::BestMs(draw, kRuns, kRuns, 0) / 1000; }

enum class Path { AlphaBlend, GdiPlus, Own };

void Configure(cDib32& image, Path path) {
    image.isGDIplusEnabled(path == Path::GdiPlus);
    image.isAlphaBlendFriendly(path == Path::AlphaBlend);
    // Stretching with smooth sampling never takes the system blend, which smooths by its halftone mode.
    image.HighQualityInterpolation(path != Path::AlphaBlend);
}

} // namespace

int main() {
    cDib32 picture;
    cDib32 window;
    if (!picture.InitializeDIB(kWidth, kHeight) || !window.InitializeDIB(kWindowWidth, kWindowHeight)) {
        std::printf("cannot make the images\n");
        return 1;
    }
    FillPicture(picture.BitsPointer(), kWidth, kHeight);
    picture.Alpha(2);
    QImage reference(picture.BitsPointer(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32_Premultiplied);
    QImage canvas(window.BitsPointer(), kWindowWidth, kWindowHeight, kWindowWidth * 4,
                  QImage::Format_ARGB32_Premultiplied);

    // The reference transforms the picture with Qt::SmoothTransformation (area
    // averaging when shrinking) and draws the result over the window.
    const double painterScaled = Fastest([&] {
        const QImage scaled =
            reference.scaled(kWindowWidth, kWindowHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&canvas);
        painter.drawImage(0, 0, scaled);
    });
    const double painterTurned = Fastest([&] {
        QTransform turn;
        turn.rotate(kAngle);
        turn.scale(double(kWindowWidth) / kWidth, double(kWindowHeight) / kHeight);
        const QImage turned = reference.transformed(turn, Qt::SmoothTransformation);
        QPainter painter(&canvas);
        painter.drawImage(QPointF((kWindowWidth - turned.width()) / 2.0, (kWindowHeight - turned.height()) / 2.0),
                          turned);
    });
    // The same work as the own path does: bilinear sampling straight into the
    // window, only the pixels that land in it.
    const double painterScaledBilinear = Fastest([&] {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, kWindowWidth, kWindowHeight), reference);
    });
    const double painterTurnedBilinear = Fastest([&] {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(kWindowWidth / 2.0, kWindowHeight / 2.0);
        painter.rotate(kAngle);
        painter.scale(double(kWindowWidth) / kWidth, double(kWindowHeight) / kHeight);
        painter.drawImage(QPointF(-kWidth / 2.0, -kHeight / 2.0), reference);
    });
    std::printf("%-28s %10s %12s\n", "12 MP to 1600x1200", "ms", "vs QPainter");
    std::printf("%-28s %10.1f %12s\n", "QPainter scaled", 1000 * painterScaled, "1.00x");
    std::printf("%-28s %10.1f %12s\n", "QPainter turned 30", 1000 * painterTurned, "1.00x");

    double worst = 0, ownScaled = 0, ownTurned = 0;
    const struct {
        const char* name;
        Path path;
        bool turned;
    } cases[] = {
        {"alpha blend scaled", Path::AlphaBlend, false},
        {"GDI+ scaled", Path::GdiPlus, false},
        {"own scaled", Path::Own, false},
        {"GDI+ turned 30", Path::GdiPlus, true},
        {"own turned 30", Path::Own, true},
    };
    for (const auto& c : cases) {
        Configure(picture, c.path);
        bool drawn = true;
        const double seconds = Fastest([&] {
            drawn &= picture.Render(nullptr, 0, 0, kWindowWidth, kWindowHeight, 0, 0, 0, 0, 100, true, true, &window,
                                    -1, 0, c.turned ? kAngle : 0);
        });
        const double ratio = seconds / (c.turned ? painterTurned : painterScaled);
        std::printf("%-28s %10.1f %11.2fx%s\n", c.name, 1000 * seconds, ratio, drawn ? "" : "  (failed)");
        // The goal covers the system blend and the own path.
        if (c.path != Path::GdiPlus) worst = std::max(worst, ratio);
        if (c.path == Path::Own) (c.turned ? ownTurned : ownScaled) = seconds;
    }
    std::printf("like with like, QPainter drawing bilinear straight into the window:\n");
    std::printf("%-28s %10.1f %12s\n", "QPainter bilinear scaled", 1000 * painterScaledBilinear, "1.00x");
    std::printf("%-28s %10.1f %11.2fx\n", "own scaled", 1000 * ownScaled, ownScaled / painterScaledBilinear);
    std::printf("%-28s %10.1f %12s\n", "QPainter bilinear turned 30", 1000 * painterTurnedBilinear, "1.00x");
    std::printf("%-28s %10.1f %11.2fx\n", "own turned 30", 1000 * ownTurned, ownTurned / painterTurnedBilinear);
    std::printf("goal: the alpha-blend and own paths at most 1.50x QPainter\n");
    std::printf("worst path vs QPainter: %.2fx\n", worst);
    return 0;
}
