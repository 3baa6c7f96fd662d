// crop_bench [FILE.jpg]
// Opening a 12-megapixel work copy in the crop window until its first frame
// is painted, and one press of the zoom-out button at 500 percent with the
// frame painted again, beside libjpeg-turbo decoding the same JPEG, with the
// memory the opening took at its peak. Without a file it makes a
// 4000 x 3000 photo-like JPEG. Goals: open within 1.5 decodes, a zoom step
// within 0.25 of one, the peak within 2.5 times the picture's own pixels.
#include "bench/BenchSupport.h"
#include "editing/CropView.h"
#include "editing/frmCropImage.h"
#include "tests/support/FakeMainWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kRuns = 5;

// A photo-like picture: smooth gradients with fine texture, as JPEG at quality 90.
bool WritePhoto(const std::string& path) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 3];
            p[0] = uint8_t(x * 255 / kWidth + ((x * y) & 7));
            p[1] = uint8_t(y * 255 / kHeight + ((x ^ y) & 7));
            p[2] = uint8_t(128 + ((x + y) & 15));
        }
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const bool encoded =
        tjCompress2(encoder, pixels.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0) == 0;
    if (encoded)
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg), std::streamsize(size));
    tjFree(jpeg);
    tjDestroy(encoder);
    return encoded;
}

double DecodeMs(const std::vector<uint8_t>& bytes, int& width, int& height) {
    tjhandle decoder = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace);
    const std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(width) * height * 4]);
    const double ms = bench::BestMs(
        [&] {
            tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.get(), width, 0, height, TJPF_BGRA,
                          TJFLAG_BOTTOMUP);
        },
        kRuns, kRuns, 0);
    tjDestroy(decoder);
    return ms;
}

void PressButton(QWidget* button) {
    const QPoint centre = button->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      {});
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre), Qt::LeftButton, {}, {});
    QApplication::sendEvent(button, &release);
}

// The window opened and its first frame painted.
std::unique_ptr<frmCropImage> Open(fixtures::FakeMainWindow& main) {
    auto window = std::make_unique<frmCropImage>(main);
    window->show();
    QApplication::processEvents();
    window->view()->repaint();
    return window;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::string copy = argc > 1 ? std::string(argv[1]) : folder.filePath("photo.jpg").toStdString();
    if (argc <= 1 && !WritePhoto(copy)) {
        std::fprintf(stderr, "crop_bench: cannot make the picture\n");
        return 1;
    }
    fixtures::FakeMainWindow main(folder.path().toStdString());
    main.List1().setSelectedCopy(copy);

    // The opening first, while nothing else has raised the peak.
    const long before = bench::StatusKilobytes("VmRSS");
    bench::ResetPeakMemory();
    std::unique_ptr<frmCropImage> first = Open(main);
    const long peakKilobytes = bench::StatusKilobytes("VmHWM") - before;
    const int pictureWidth = first->picture().Width(), pictureHeight = first->picture().Height();
    first.reset();
    if (pictureWidth <= 0) {
        std::fprintf(stderr, "crop_bench: the crop window cannot read %s\n", copy.c_str());
        return 1;
    }
    const double openMs = bench::BestMs([&] { Open(main); }, kRuns, kRuns, 0);

    std::unique_ptr<frmCropImage> window = Open(main);
    QWidget* zoomOut = window->findChild<QWidget*>("Command1");
    double stepMs = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        window->SetZoom(500);
        window->view()->repaint();
        const auto start = bench::Clock::now();
        PressButton(zoomOut);
        window->view()->repaint();
        stepMs = std::min(stepMs, bench::Seconds(start) * 1000);
    }
    const int zoomAfter = window->viewport().Zoom();
    window.reset();

    int width = 0, height = 0;
    const double decodeMs = DecodeMs(bench::ReadAll(copy), width, height);
    const double pictureMegabytes = double(pictureWidth) * pictureHeight * 4 / (1024 * 1024);
    std::printf("picture %d x %d (%.0f MB of pixels)\n", pictureWidth, pictureHeight, pictureMegabytes);
    std::printf("  libjpeg-turbo decode           %8.1f ms\n", decodeMs);
    std::printf("  open to the first frame        %8.1f ms\n", openMs);
    std::printf("  zoom step 500 -> %d %%         %8.1f ms\n", zoomAfter, stepMs);
    std::printf("  peak while opening             %8ld MB (%.2fx the pixels)\n", peakKilobytes / 1024,
                double(peakKilobytes) / 1024 / pictureMegabytes);
    std::printf("crop window: open %.2fx decode, zoom step %.2fx decode, peak %ld MB\n", openMs / decodeMs,
                stepMs / decodeMs, peakKilobytes / 1024);
    return 0;
}
