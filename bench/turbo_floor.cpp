// turbo_floor QUALITY FILE...
// libjpeg-turbo alone reading, decoding and re-encoding JPEG files at
// QUALITY: once file after file on one core (the floor), then with the files
// shared out among as many threads as the machine has (the all-cores floor).
// build_bench runs it as a process of its own, as it runs the other
// reference tools: measured inside build_bench after the program's run, the
// floor found the memory that run had mapped already, while the program's
// own first add has to map it.
//
// Prints "floor SECONDS" and "all-cores floor THREADS SECONDS"; exits 1
// without printing when a file is not a JPEG or cannot be converted.
#include "bench/BenchSupport.h"

#include <malloc.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace bench;

std::optional<double> FloorSeconds(const std::vector<std::string>& files, int quality) {
    double total = 0;
    for (const std::string& file : files) {
        const double seconds = TurboFloorSeconds(file, quality);
        if (seconds < 0) return std::nullopt;
        total += seconds;
    }
    fs::remove(FloorScratchFile());
    return total;
}

// Each thread takes the next file not yet taken and converts it whole.
std::optional<double> AllCoresFloorSeconds(const std::vector<std::string>& files, int quality, unsigned threads) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const fs::path scratch = fs::temp_directory_path() / ("bench_floor_" + std::to_string(t) + ".jpg");
            for (size_t i = next++; i < files.size(); i = next++)
                if (TurboFloor(files[i], quality, scratch).seconds < 0) failed = true;
            fs::remove(scratch);
        });
    }
    for (std::thread& worker : workers) worker.join();
    const double seconds = Seconds(start);
    if (failed) return std::nullopt;
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: turbo_floor QUALITY FILE...\n");
        return 2;
    }
    const int quality = std::atoi(argv[1]);
    const std::vector<std::string> files(argv + 2, argv + argc);
    // The allocator kept as the program keeps it, freed pictures staying in
    // the process for the next: what differs from the program is the work.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    for (const std::string& file : files)
        if (!IsJpeg(ReadAll(file))) return 1;
    // The all-cores floor first, in a process that has done nothing else yet,
    // as the program's first add is measured.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::optional<double> allCores = AllCoresFloorSeconds(files, quality, threads);
    const std::optional<double> single = FloorSeconds(files, quality);
    if (!allCores || !single) return 1;
    std::printf("floor %.6f\nall-cores floor %u %.6f\n", *single, threads, *allCores);
    return 0;
}
