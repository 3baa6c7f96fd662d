// load_bench [--out DIR] FILE...
// Loads each file through the load dispatch and reports megapixels per second
// beside libjpeg-turbo decoding the same JPEG bytes in the same run, and the
// most memory each load held resident above what was held before it. With
// --out, every loaded image is also saved as a 32-bit BMP with straight alpha
// under the file's own name plus ".bmp", for comparison with outside tools.
// Metafiles are played through Qt, whose fonts need a GUI application: one
// runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "bench/BenchSupport.h"
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/modParsers.h"

#include <QGuiApplication>

#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace bench;

// Seconds libjpeg-turbo takes to decode the bytes to 32-bit pixels, or a negative value.
double TurboDecodeSeconds(const std::vector<uint8_t>& bytes) {
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    double seconds = -1;
    if (tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) == 0) {
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        const auto start = Clock::now();
        if (tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.data(), width, 0, height, TJPF_BGRA,
                          TJFLAG_BOTTOMUP) == 0)
            seconds = Seconds(start);
    }
    tjDestroy(decoder);
    return seconds;
}

// Straight alpha, as outside tools read 32-bit BMP files.
void UnPremultiply(cDib32& image) {
    const ByteView view = modParsers::OverlayDIBBits(image);
    for (int32_t y = 0; y < view.rows(); ++y)
        for (int32_t x = 0; x < view.rowLength(); x += 4) {
            uint8_t* p = view.row(y) + x;
            if (p[3] != 0 && p[3] != 255)
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255, p[c] * 255 / p[3]));
        }
}

} // namespace

int main(int argc, char** argv) {
    const auto [quality, outDir, files] = ParseArguments(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "usage: load_bench [--out DIR] FILE...\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    RegisterCodecs();
    if (!outDir.empty()) std::filesystem::create_directories(outDir);

    double ownSeconds = 0, ownPixels = 0, jpegOwnSeconds = 0, jpegTurboSeconds = 0;
    std::printf("%-40s %10s %10s %10s %12s\n", "file", "pixels", "MP/s", "peak MB", "vs turbo");
    for (const std::string& file : files) {
        cDib32 image;
        bench::ResetPeakMemory();
        const long residentBefore = bench::StatusKilobytes("VmRSS");
        const auto start = Clock::now();
        const bool loaded = image.LoadPicture_File(file, 256, 256, false, 32);
        const double seconds = Seconds(start);
        const double peakMegabytes = double(bench::StatusKilobytes("VmHWM") - residentBefore) / 1024;
        if (!loaded) {
            std::printf("%-40s does not load (%.3f s, %.1f MB peak)\n", file.c_str(), seconds, peakMegabytes);
            continue;
        }
        const double pixels = double(image.Width()) * image.Height();
        ownSeconds += seconds;
        ownPixels += pixels;

        std::string ratio = "-";
        const std::vector<uint8_t> bytes = ReadAll(file);
        if (IsJpeg(bytes)) {
            const double turbo = TurboDecodeSeconds(bytes);
            if (turbo > 0) {
                jpegOwnSeconds += seconds;
                jpegTurboSeconds += turbo;
                ratio = std::to_string(seconds / turbo).substr(0, 6) + "x";
            }
        }
        std::printf("%-40s %10.0f %10.1f %10.1f %12s\n", std::filesystem::path(file).filename().c_str(), pixels,
                    pixels / 1e6 / seconds, peakMegabytes, ratio.c_str());

        if (!outDir.empty()) {
            UnPremultiply(image);
            const std::string target =
                (std::filesystem::path(outDir) / std::filesystem::path(file).filename()).string() + ".bmp";
            if (!image.SaveToFile_Bitmap(target, true, 0, false))
                std::printf("%-40s could not be saved to %s\n", file.c_str(), target.c_str());
        }
    }
    if (ownSeconds > 0) std::printf("total: %.1f MP/s through the load dispatch\n", ownPixels / 1e6 / ownSeconds);
    if (jpegTurboSeconds > 0)
        std::printf("JPEG time ratio (dispatch / libjpeg-turbo): %.3fx\n", jpegOwnSeconds / jpegTurboSeconds);
    return 0;
}
