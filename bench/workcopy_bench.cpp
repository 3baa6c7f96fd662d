// workcopy_bench [--quality Q] [--out DIR] FILE...
// Makes the JPEG work copy of each file with the converter the main window
// calls (one converter for the whole run, as in the program) into DIR (a
// temporary folder when not given). Reports the time per megapixel
// beside libjpeg-turbo decoding and re-encoding the same JPEG files at the
// same quality in the same run, and the peak memory of the process. Load
// and save times per megapixel are shown apart.
#include "bench/BenchSupport.h"
#include "app/JpegConverter.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/cDib32.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRuns = 3;

} // namespace

int main(int argc, char** argv) {
    auto [quality, outDir, files] = ParseArguments(argc, argv);
    if (files.empty()) {
        std::fprintf(stderr, "usage: workcopy_bench [--quality Q] [--out DIR] FILE...\n");
        return 2;
    }
    RegisterCodecs();
    quillex::conve converter;
    const bool temporary = outDir.empty();
    if (temporary) {
        std::string pattern = (std::filesystem::temp_directory_path() / "workcopy_bench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return 1;
        outDir = pattern;
    }
    std::filesystem::create_directories(outDir);

    double ownSeconds = 0, megapixels = 0, jpegOwnSeconds = 0, jpegFloorSeconds = 0;
    std::printf("%-40s %8s %9s %9s %9s %12s %8s\n", "file", "MP", "load", "save", "ms/MP", "turbo ms/MP",
                "ratio");
    for (const std::string& file : files) {
        const std::string target = (std::filesystem::path(outDir) / std::filesystem::path(file).filename()).string();
        // Each side runs a few times and counts its fastest run: a converter meets
        // its pictures one after another, with the memory of the last one
        // already at hand, and so does the floor after its first run.
        bool ok = true;
        double mp = 0, loadSeconds = 1e30, seconds = 1e30;
        for (int run = 0; run < kRuns && ok; ++run) {
            const auto start = Clock::now();
            // The two halves of quillex::convert, timed apart.
            converter.Label2 = file;
            converter.ShowImage(true, false);
            const double loaded = Seconds(start);
            ok = converter.savepi(target, quality);
            mp = double(converter.image().Width()) * converter.image().Height() / 1e6;
            const double total = Seconds(start);
            if (total < seconds) {
                seconds = total;
                loadSeconds = loaded;
            }
        }
        if (!ok || mp == 0) {
            std::printf("%-40s failed\n", file.c_str());
            continue;
        }
        ownSeconds += seconds;
        megapixels += mp;
        double floor = -1;
        if (IsJpeg(ReadAll(file)))
            for (int run = 0; run < kRuns; ++run) {
                const double once = TurboFloorSeconds(file, quality);
                if (once > 0 && (floor < 0 || once < floor)) floor = once;
            }
        if (floor > 0) {
            jpegOwnSeconds += seconds;
            jpegFloorSeconds += floor;
            std::printf("%-40s %8.2f %9.2f %9.2f %9.2f %12.2f %7.2fx\n", file.c_str(), mp, 1000 * loadSeconds / mp,
                        1000 * (seconds - loadSeconds) / mp, 1000 * seconds / mp, 1000 * floor / mp, seconds / floor);
        } else {
            std::printf("%-40s %8.2f %9.2f %9.2f %9.2f %12s %8s\n", file.c_str(), mp, 1000 * loadSeconds / mp,
                        1000 * (seconds - loadSeconds) / mp, 1000 * seconds / mp, "-", "-");
        }
    }
    if (megapixels > 0) std::printf("all files: %.2f ms/MP\n", 1000 * ownSeconds / megapixels);
    if (jpegFloorSeconds > 0)
        std::printf("JPEG files: %.2fx libjpeg-turbo decode+encode (goal: at most 1.15x)\n",
                    jpegOwnSeconds / jpegFloorSeconds);
    std::printf("peak memory: %ld MB\n", PeakMemoryMegabytes());
    if (temporary) std::filesystem::remove_all(outDir);
    std::filesystem::remove(FloorScratchFile());
    return 0;
}
