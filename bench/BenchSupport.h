// What the benchmark programs share: timing, reading files, their command
// line of options and picture files, the libjpeg-turbo floor they measure
// against and the process's peak memory.
#pragma once

#include <sys/resource.h>
#include <time.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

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

// The whole file in one read (empty when it cannot be read): a floor that
// read byte by byte would be slower than the work it stands for.
inline std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<uint8_t> bytes(size_t(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return {};
    return bytes;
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
        if (arg == "--quality" && i + 1 < argc) arguments.quality = std::atoi(argv[++i]);
        else if (arg == "--out" && i + 1 < argc) arguments.outDir = argv[++i];
        else arguments.files.push_back(arg);
    }
    return arguments;
}

// Where the floor writes its JPEG, so the encoding is paid in full.
inline std::filesystem::path FloorScratchFile() { return std::filesystem::temp_directory_path() / "bench_floor.jpg"; }

// Processor seconds the process has used so far: a crowded machine disturbs
// them less than the clock on the wall, and waiting for the disk is left out.
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Wall-clock and processor seconds of one run; negative seconds when it failed.
struct RunTimes {
    double seconds = -1;
    double cpuSeconds = 0;
};

// The time libjpeg-turbo takes to read the file, decode it to bottom-up 32-bit
// pixels and encode those at `quality` (4:2:0) into `scratch`: the least any
// program making a JPEG copy of the file must do.
inline RunTimes TurboFloor(const std::string& path, int quality,
                           const std::filesystem::path& scratch = FloorScratchFile()) {
    const auto start = Clock::now();
    const double cpuStart = ProcessCpuSeconds();
    const std::vector<uint8_t> bytes = ReadAll(path);
    tjhandle decoder = tjInitDecompress();
    tjhandle encoder = tjInitCompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    RunTimes times;
    if (tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &width, &height, &subsampling, &colourspace) == 0) {
        // Left uninitialised, as the decoder writes every byte: zeroing it
        // first would be work the floor does not stand for.
        const std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(width) * height * 4]);
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.get(), width, 0, height, TJPF_BGRA,
                          TJFLAG_BOTTOMUP) == 0 &&
            tjCompress2(encoder, pixels.get(), width, 0, height, TJPF_BGRX, &jpeg, &size, TJSAMP_420, quality,
                        TJFLAG_BOTTOMUP) == 0) {
            std::ofstream(scratch, std::ios::binary).write(reinterpret_cast<const char*>(jpeg), std::streamsize(size));
            times = {Seconds(start), ProcessCpuSeconds() - cpuStart};
        }
        tjFree(jpeg);
    }
    tjDestroy(decoder);
    tjDestroy(encoder);
    return times;
}

// The wall-clock seconds of TurboFloor, or a negative value.
inline double TurboFloorSeconds(const std::string& path, int quality) { return TurboFloor(path, quality).seconds; }

// A size in kilobytes from this process's status ("VmRSS", "VmHWM"), or 0.
inline long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// Starts the high-water mark of the resident memory again from what is held
// now, so that the next "VmHWM" reading is one step's own.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The most memory the process has held so far.
inline long PeakMemoryMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace bench
