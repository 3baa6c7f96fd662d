// What the benchmark programs share: timing, reading files and their
// command line of options and picture files.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The best time of `run` in milliseconds: `minRuns` runs, then more while
// the runs so far took less than `seconds`, up to `maxRuns` in all.
template <class Run>
double BestMs(Run&& run, int minRuns, int maxRuns, double seconds) {
    double best = 1e30;
    const auto start = Clock::now();
    for (int i = 0; i < maxRuns; ++i) {
        const auto t0 = Clock::now();
        run();
        best = std::min(best, Seconds(t0) * 1000.0);
        if (i + 1 >= minRuns && Seconds(start) > seconds) break;
    }
    return best;
}

inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool IsJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

// [--quality Q] [--out DIR] FILE...
struct Arguments {
    int quality = 70;
    std::string outDir;
    std::vector<std::string> files;
};

inline Arguments ParseArguments(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quality" && i + 1 < argc)
            arguments.quality = std::atoi(argv[++i]);
        else if (arg == "--out" && i + 1 < argc)
            arguments.outDir = argv[++i];
        else
            arguments.files.push_back(arg);
    }
    return arguments;
}

} // namespace bench
