// bench/png_bench FILE...: PNG reading by the own decoder (with zlib, then
// with the own inflater) beside libpng, and the own inflater beside zlib's
// uncompress, on the same files in the same run.
// Goals: inflater at most 1.5x zlib; PNG reading at most 1.2x libpng.
#include "bench/BenchSupport.h"
#include "image/cDib32.h"
#include "image/codecs/PngChunks.h"
#include "image/codecs/PngInflater.h"
#include "image/codecs/PngPixels.h"
#include "image/codecs/cPNGparser.h"

#include "platform/big_endian.h"
#include "platform/kernel/dynlib.h"
#include "tests/support/LibpngReading.h"

#include <zlib.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The best time of several runs, in milliseconds.
double BestOf(const std::function<void()>& run) { return bench::BestMs(run, 5, 50, 2.0); }

// libpng's decoding to 8-bit RGBA rows, as an application would do it.
bool DecodeWithLibpng(const Bytes& file, Bytes& rgba) {
    int width = 0, height = 0;
    return pngtest::DecodeRgbaWithLibpng(file, width, height, rgba);
}

// The zlib stream of the file and the size of its inflated data.
bool ImageStream(const Bytes& file, Bytes& idat, size_t& inflatedSize) {
    PngMemoryChunks chunks(file);
    PngChunk chunk;
    PngFormat format;
    while (chunks.Next(chunk)) {
        const auto data = chunk.data();
        if (chunk.Is("IHDR") && data.size() >= 13)
            format = PngFormat{int32_t(platform::LoadBE32(&data[0])), int32_t(platform::LoadBE32(&data[4])), data[8],
                               data[9], data[12]};
        else if (chunk.Is("IDAT")) idat.insert(idat.end(), data.begin(), data.end());
    }
    inflatedSize = size_t(PngPixels::CalcInflatedSize(format));
    return inflatedSize > 0 && !idat.empty();
}

double OwnDecoder(const Bytes& file, bool zlib) {
    platform::SetLibraryAbsentForTesting("zlib1.dll", !zlib);
    const double ms = BestOf([&] {
        cDib32 image;
        cPNGparser().LoadStream(file, image, 0);
        if (!image.Handle()) std::fprintf(stderr, "  the own decoder could not read the file\n");
    });
    platform::SetLibraryAbsentForTesting("zlib1.dll", false);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.png...\n", argv[0]);
        return 2;
    }
    platform::SetLibraryAbsentForTesting("gdiplus.dll", true);
    double totalLibpng = 0, totalZlibPath = 0, totalOwnPath = 0, totalUncompress = 0, totalInflate = 0;
    for (int i = 1; i < argc; ++i) {
        const Bytes file = bench::ReadAll(argv[i]);
        Bytes rgba, idat;
        size_t inflatedSize = 0;
        if (!DecodeWithLibpng(file, rgba) || !ImageStream(file, idat, inflatedSize)) {
            std::printf("%s: not a PNG libpng reads, skipped\n", argv[i]);
            continue;
        }
        const double libpng = BestOf([&] { DecodeWithLibpng(file, rgba); });
        const double zlibPath = OwnDecoder(file, true);
        const double ownPath = OwnDecoder(file, false);
        Bytes output(inflatedSize);
        if (!PngInflater::Inflate(output, idat))
            std::fprintf(stderr, "  the own inflater could not inflate the data\n");
        const double uncompressMs = BestOf([&] {
            uLongf size = uLongf(output.size());
            uncompress(output.data(), &size, idat.data(), uLong(idat.size()));
        });
        const double inflateMs = BestOf([&] { PngInflater::Inflate(output, idat); });
        std::printf("%s\n  libpng %.3f ms | own with zlib %.3f ms (%.2fx) | own with own inflater %.3f ms (%.2fx)\n"
                    "  uncompress %.3f ms | own inflater %.3f ms (%.2fx)\n",
                    argv[i], libpng, zlibPath, zlibPath / libpng, ownPath, ownPath / libpng, uncompressMs, inflateMs,
                    inflateMs / uncompressMs);
        totalLibpng += libpng;
        totalZlibPath += zlibPath;
        totalOwnPath += ownPath;
        totalUncompress += uncompressMs;
        totalInflate += inflateMs;
    }
    if (totalLibpng > 0)
        std::printf("all files: reading with zlib %.2fx libpng (goal 1.2), with own inflater %.2fx libpng; "
                    "inflater %.2fx zlib (goal 1.5)\n",
                    totalZlibPath / totalLibpng, totalOwnPath / totalLibpng, totalInflate / totalUncompress);
    return 0;
}
