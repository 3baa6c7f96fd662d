// workcopy_bench [--quality Q] [--out DIR] FILE...
// Makes the JPEG work copy of each file with the converter the main window
// calls (one converter for the whole run, as in the program) into DIR (a
// temporary folder when not given). Reports the time per megapixel
// beside libjpeg-turbo reading, decoding and re-encoding the same JPEG files
// at the same quality in the same run, and the peak memory of the process.
// Load and save times per megapixel are shown apart.
//
// Each file is converted several times, every run of the converter followed
// or preceded (in turn) by one of libjpeg-turbo, so that a busy spell of the
// machine falls on both sides alike. Each side counts its fastest run; the
// ratio of the medians is shown beside it as a check on the noise, and the
// ratio of the processor time the fastest runs took (which a crowded machine
// disturbs less, and which leaves out waiting for the disk).
#include "app/JpegConverter.h"
#include "bench/BenchSupport.h"
#include "image/cDib32.h"
#include "image/codecs/RegisterCodecs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRuns = 9;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One conversion through the converter, its load and its whole time.
struct ConverterRun {
    bool ok = false;
    double loadSeconds = 0, seconds = 0, cpuSeconds = 0, megapixels = 0;
};

ConverterRun Convert(quillex::conve& converter, const std::string& file, const std::string& target, int quality) {
    ConverterRun run;
    const auto start = Clock::now();
    const double cpuStart = ProcessCpuSeconds();
    // The two halves of quillex::convert, timed apart.
    converter.Label2 = file;
    converter.ShowImage(true, false);
    run.loadSeconds = Seconds(start);
    run.ok = converter.savepi(target, quality);
    run.seconds = Seconds(start);
    run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    run.megapixels = double(converter.image().Width()) * converter.image().Height() / 1e6;
    return run;
}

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
    std::printf("%-40s %8s %9s %9s %9s %12s %8s %8s %8s\n", "file", "MP", "load", "save", "ms/MP", "turbo ms/MP",
                "ratio", "median", "cpu");
    for (const std::string& file : files) {
        const std::string target = (std::filesystem::path(outDir) / std::filesystem::path(file).filename()).string();
        const bool jpeg = IsJpeg(ReadAll(file));
        ConverterRun best;
        best.seconds = 1e30;
        RunTimes floor;
        floor.seconds = 1e30;
        std::vector<double> ownTimes, floorTimes;
        bool ok = true;
        for (int run = 0; run < kRuns && ok; ++run) {
            // The side that goes first alternates, so neither always meets a cold cache.
            for (int side = 0; side < 2 && ok; ++side) {
                if ((run + side) % 2 == 0) {
                    const ConverterRun once = Convert(converter, file, target, quality);
                    ok = once.ok && once.megapixels > 0;
                    ownTimes.push_back(once.seconds);
                    if (once.seconds < best.seconds) best = once;
                } else if (jpeg) {
                    const RunTimes once = TurboFloor(file, quality);
                    if (once.seconds <= 0) break;
                    floorTimes.push_back(once.seconds);
                    if (once.seconds < floor.seconds) floor = once;
                }
            }
        }
        if (!ok) {
            std::printf("%-40s failed\n", file.c_str());
            continue;
        }
        const double mp = best.megapixels;
        const double seconds = best.seconds;
        ownSeconds += seconds;
        megapixels += mp;
        std::printf("%-40s %8.2f %9.2f %9.2f %9.2f ", file.c_str(), mp, 1000 * best.loadSeconds / mp,
                    1000 * (seconds - best.loadSeconds) / mp, 1000 * seconds / mp);
        if (floorTimes.size() == ownTimes.size()) {
            jpegOwnSeconds += seconds;
            jpegFloorSeconds += floor.seconds;
            std::printf("%12.2f %7.2fx %7.2fx %7.2fx\n", 1000 * floor.seconds / mp, seconds / floor.seconds,
                        Median(ownTimes) / Median(floorTimes), best.cpuSeconds / floor.cpuSeconds);
        } else {
            std::printf("%12s %8s %8s %8s\n", "-", "-", "-", "-");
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
