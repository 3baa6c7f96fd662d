// bench/effects_bench [WIDTH HEIGHT]: every effect of the effects engine and
// the resampler on one picture (12 MP by default), in milliseconds per
// megapixel, beside ImageMagick doing the nearest equivalent in the same run.
// ImageMagick's time is that of its command minus the same command without
// the operation (start-up and reading the picture cache).
// Goals: every point effect at most 1x ImageMagick's time, every
// neighbourhood effect at most 2x, the resampler at most 1.5x its Catmull-Rom
// resize.
//
// Then the colour-effects window's road on the same picture as a JPEG work
// copy (quality 90): opening the window until all twelve thumbnails are
// shown, beside a libjpeg-turbo decode of the copy (goal 1.5x), with the
// memory the first opening took at its peak (goal under 2.5 times the
// picture's own pixels), and a
// thumbnail click from the click until the preview shows the result, for
// GrayScale and BlurPlus, beside ImageMagick's operation (goal 1x).
#include "bench/BenchSupport.h"

#include "app/MainWindowServices.h"
#include "editing/EffectsEngine.h"
#include "editing/PictureBox.h"
#include "editing/frmMain.h"
#include "editing/resizeimge.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The best of three runs.
double BestMs(const std::function<void()>& run) { return bench::BestMs(run, 3, 3, 0); }

double CommandMs(const std::string& command) {
    return BestMs([&] {
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
    });
}

// ImageMagick's time for the operation alone.
double MagickMs(const std::string& cache, const std::string& operation) {
    const double base = CommandMs("convert " + cache + " null:");
    return std::max(0.1, CommandMs("convert " + cache + " " + operation + " null:") - base);
}

PixelImage TestPicture(int32_t width, int32_t height) {
    PixelImage image(width, height);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = image.At(x, y);
            p[0] = uint8_t(x * 255 / width);
            p[1] = uint8_t(y * 255 / height);
            p[2] = uint8_t((x + y) / 7 + (noise >> 28));
            p[3] = 255;
        }
    }
    return image;
}

struct Row {
    std::string name;
    double ours = 0;
    std::string magickOperation;
};

// The main window as the colour-effects window reaches it: the selected copy.
class BenchMainWindow : public quillex::MainWindowServices {
public:
    BenchMainWindow(const std::string& folder, const std::string& copy)
        : list_(folder, [](const std::string&, const std::string&) { return true; }) {
        list_.setSelectedCopy(copy);
    }
    void Visible(bool) override {}
    void Refresh() override {}
    void a_Click(int) override {}
    void OpenImageList() override {}
    void SaveImageList() override {}
    quillex::ImageList& List1() override { return list_; }
    bool convert(const std::string&, const std::string&) override { return true; }
    std::string LangTextEntry(int) const override { return {}; }

private:
    quillex::ImageList list_;
};

// libjpeg-turbo decoding the file into 32-bit pixels, milliseconds.
double TurboDecodeMs(const std::string& path) {
    const std::vector<uint8_t> bytes = bench::ReadAll(path);
    return BestMs([&] {
        tjhandle decoder = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace);
        const std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(width) * height * 4]);
        tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.get(), width, 0, height, TJPF_BGRX, 0);
        tjDestroy(decoder);
    });
}

// The colour-effects window's road on the work copy `copy`; false when it could not open.
bool ReportWindowRoad(const std::string& folder, const std::string& copy, const std::string& cache, double megapixels) {
    BenchMainWindow main(folder, copy);
    const auto open = [&] {
        quillex::frmMain window(main);
        if (!window.load()) return;
        window.show();
        while (!window.thumbnailsRendered()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    };
    // The first opening alone, while nothing else has raised the peak.
    const long before = bench::StatusKilobytes("VmRSS");
    bench::ResetPeakMemory();
    open();
    const long peakKilobytes = bench::StatusKilobytes("VmHWM") - before;
    const double decode = TurboDecodeMs(copy);
    const double opening = BestMs(open);
    std::printf("\ncolour-effects window on a %.1f MP work copy, milliseconds\n", megapixels);
    std::printf("%-26s %10.1f %10.1f %7.2fx  (libjpeg-turbo decode, goal 1.5x)\n", "open to 12 thumbnails shown",
                opening, decode, opening / decode);
    const double pixelMegabytes = megapixels * 1e6 * 4 / (1024 * 1024);
    std::printf("peak while opening %ld MB (%.2fx the pixels, goal under 2.5x)\n", peakKilobytes / 1024,
                double(peakKilobytes) / 1024 / pixelMegabytes);
    quillex::frmMain window(main);
    if (!window.load()) return false;
    window.show();
    while (!window.thumbnailsRendered()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const std::pair<quillex::ThumbnailEffect, const char*> clicks[] = {
        {quillex::ThumbnailEffect::GrayScale, "-colorspace Gray"},
        {quillex::ThumbnailEffect::BlurPlus, "-blur 0x1"},
    };
    for (const auto& [effect, operation] : clicks) {
        const double ours = BestMs([&] { window.ThumbnailClick(int(effect)); });
        const double magick = MagickMs(cache, operation);
        std::printf("%-26s %10.1f %10.1f %7.2fx  (%s, goal 1x)\n",
                    effect == quillex::ThumbnailEffect::GrayScale ? "click GrayScale to preview"
                                                                  : "click BlurPlus to preview",
                    ours, magick, ours / magick, operation);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int32_t width = argc > 2 ? std::atoi(argv[1]) : 4000;
    const int32_t height = argc > 2 ? std::atoi(argv[2]) : 3000;
    const double megapixels = double(width) * height / 1e6;
    const PixelImage picture = TestPicture(width, height);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const auto folder = std::filesystem::temp_directory_path() / ("effects_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string raw = (folder / "in.bgra").string();
    const std::string cache = (folder / "in.mpc").string();
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.bytes.data()), std::streamsize(picture.bytes.size()));
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (std::system(("convert -size " + size + " -depth 8 bgra:" + raw + " -alpha off " + cache).c_str()) != 0) {
        std::fprintf(stderr, "ImageMagick's convert is needed\n");
        return 1;
    }

    EngineServices services = EngineServices::Defaults();
    EffectsEngine engine(services);
    PictureBox source(1, 1);
    source.AutoSize(true);
    source.Picture(picture);
    PictureBox destination(width, height);
    const auto time = [&](const std::function<void()>& effect) { return BestMs(effect); };
    using E = EffectsEngine;
    const int32_t fifty = 50;
    const float glow = 1.0f;
    const int16_t amount = 40;
    const int16_t depth = 80;
    const auto run = [&](int32_t (E::*effect)(PictureBox&, PictureBox&)) {
        return time([&] { (engine.*effect)(source, destination); });
    };

    const std::string negate = "-negate";
    const std::vector<Row> points = {
        {"GrayScale", run(&E::GrayScale), "-colorspace Gray"},
        {"Negative", run(&E::Negative), negate},
        {"Incoherence", run(&E::Incoherence), negate},
        {"Lighten", time([&] { engine.Lighten(source, destination, fifty); }), negate},
        {"Darken", time([&] { engine.Darken(source, destination, fifty); }), negate},
        {"Glow", time([&] { engine.Glow(source, destination, glow); }), negate},
        {"VividSilk", run(&E::VividSilk), negate},
        {"VividNegation", run(&E::VividNegation), negate},
        {"NeonNegation", time([&] { engine.NeonNegation(source, destination, fifty); }), negate},
        {"RemoveRed", run(&E::RemoveRed), negate},
        {"Warped", run(&E::Warped), negate},
        {"AdjustRed", time([&] { engine.AdjustRed(source, destination, amount); }), negate},
        {"AdjustRGB", time([&] { engine.AdjustRGB(source, destination, amount, amount, amount); }), negate},
    };
    const std::string emboss = "-emboss 1";
    const std::vector<Row> neighbourhoods = {
        {"Blur", run(&E::Blur), "-blur 0x1"},
        {"BlurPlus", run(&E::BlurPlus), "-blur 0x1"},
        {"Silk", run(&E::Silk), emboss},
        {"Silhouette", run(&E::Silhouette), emboss},
        {"Flatten", run(&E::Flatten), emboss},
        {"Flatten2", run(&E::Flatten2), emboss},
        {"Emboss", time([&] { engine.Emboss(source, destination, depth); }), emboss},
        {"Pixelate", run(&E::Pixelate), "-scale 50% -scale 200%"},
    };
    const int32_t previewW = 1000;
    const int32_t previewH = 750;
    const double oursResample =
        time([&] { resizeimge::ResizePixels(picture, previewW, previewH, 0xFFFFFF, true, false); });
    const double magickResample =
        MagickMs(cache, "-filter Catrom -resize " + std::to_string(previewW) + "x" + std::to_string(previewH));

    std::printf("%-14s %12s %12s %8s\n", "effect", "ms/MP", "IM ms/MP", "ratio");
    const auto report = [&](const std::vector<Row>& rows) {
        double worst = 0;
        for (const Row& row : rows) {
            const double magick = MagickMs(cache, row.magickOperation);
            const double ratio = row.ours / magick;
            worst = std::max(worst, ratio);
            std::printf("%-14s %12.2f %12.2f %7.2fx  (%s)\n", row.name.c_str(), row.ours / megapixels,
                        magick / megapixels, ratio, row.magickOperation.c_str());
        }
        return worst;
    };
    const double worstPoint = report(points);
    const double worstNeighbourhood = report(neighbourhoods);
    const double resampleRatio = oursResample / magickResample;
    std::printf("%-14s %12.2f %12.2f %7.2fx  (-filter Catrom -resize)\n", "resampler", oursResample / megapixels,
                magickResample / megapixels, resampleRatio);
    std::printf("worst point effect: %.2fx, worst neighbourhood effect: %.2fx, resampler: %.2fx\n", worstPoint,
                worstNeighbourhood, resampleRatio);

    const std::string copy = (folder / "photo.jpg").string();
    QImage(picture.bytes.data(), width, height, width * 4, QImage::Format_RGB32)
        .save(QString::fromStdString(copy), "JPG", 90);
    const bool opened = ReportWindowRoad(folder.string(), copy, cache, megapixels);
    std::filesystem::remove_all(folder);
    if (!opened) std::fprintf(stderr, "the colour-effects window could not open the work copy\n");
    return opened ? 0 : 1;
}
