// jpeg_encoder_bench [--quality Q] [--out DIR] FILE...
// Encodes each loaded picture with the image layer's own JPEG encoder and with
// libjpeg-turbo in the same run: same quality tables, 4:4:4, optimised
// Huffman tables, the floating-point DCT. Reports the time, size and PSNR of
// both and their ratios against the goals: time at most 2x, size within 2%,
// PSNR no more than 0.1 dB below (the own encoder transforms unrounded
// samples, so it often comes out above). With --out DIR the own encoder's
// files are kept under the source names plus ".jpg".
#include "bench/BenchSupport.h"
#include "image/cDib32.h"
#include "image/codecs/JpegQuantization.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cJPGWriter.h"
#include "image/modParsers.h"

#include <jpeglib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// White, in the COLORREF layout; the same fill goes to both the flattening and the own encoder, so
// both encoders code the same pixels over the same background.
constexpr platform::COLORREF kFill = 0xFFFFFF;

// The best of several runs, repeated for at least half a second.
double BestSeconds(const std::function<bool()>& run) {
    // best starts far above any real time so the first run always replaces it.
    double best = 1e30, total = 0;
    // At least three runs, then more until the runs add up to half a second: a 0.05 s encode runs
    // about ten times.
    for (int i = 0; i < 3 || total < 0.5; ++i) {
        const auto start = Clock::now();
        // Any failed run ends the measurement with -1, which the callers read as a failure.
        if (!run()) return -1;
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

// base must stay the first member: libjpeg keeps only a pointer to it in info->err, and ExitByJump
// casts that pointer back to the whole struct to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which exits the process, with a jump back to the setjmp
// in TurboEncode.
void ExitByJump(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// libjpeg-turbo given the own encoder's tables; `bgrx` is the picture already
// flattened over the fill colour, bottom-up like the image.
bool TurboEncode(const std::vector<uint8_t>& bgrx, int width, int height, uint8_t quality, std::vector<uint8_t>& out) {
    // The tables come from the own encoder's quality scaling, so both encoders quantise alike; a
    // quality it rejects fails this encode.
    const std::optional<jpeg::QuantTables> tables = jpeg::SetQuality(quality);
    if (!tables) return false;
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitByJump;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Nonzero only when ExitByJump jumps back; the compressor and any output buffer libjpeg
    // already allocated are released.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates buffer and sets size as it writes; both are read only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    // Must follow in_color_space, from which it picks the JPEG colour space and components; the
    // sampling factors, tables and flags set below override its defaults, so they come after.
    jpeg_set_defaults(&info);
    // Factor 1 for every component gives 4:4:4, with no chroma subsampling.
    for (int i = 0; i < info.num_components; ++i) info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    const jpeg::QuantTable* zigzagTables[2] = {&tables->luminance, &tables->chrominance};
    for (int t = 0; t < 2; ++t) {
        unsigned int natural[64];
        // jpeg_add_quant_table takes its table in natural order, so each natural position n takes
        // the entry the own table keeps at kZigzagPosition[n].
        for (int n = 0; n < 64; ++n) natural[n] = (*zigzagTables[t])[jpeg::kZigzagPosition[n]];
        // Slot 0 luminance, slot 1 chrominance, the slots jpeg_set_defaults assigns to the
        // components; scale 100 keeps the values as given.
        jpeg_add_quant_table(&info, t, natural, 100, TRUE);
    }
    info.optimize_coding = TRUE;
    info.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<JSAMPROW>(bgrx.data() + size_t(height - 1 - y) * size_t(width) * 4);
    // jpeg_write_scanlines may take fewer rows than offered, so the loop resumes from
    // next_scanline.
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows.data() + info.next_scanline, info.image_height - info.next_scanline);
    jpeg_finish_compress(&info);
    // Copied out before the buffer is freed.
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

// PSNR of a JPEG against the flattened picture; negative when it does not decode.
double Psnr(const std::vector<uint8_t>& jpegBytes, const std::vector<uint8_t>& bgrx, int width, int height) {
    tjhandle decoder = tjInitDecompress();
    std::vector<uint8_t> decoded(size_t(width) * size_t(height) * 4);
    // Bottom-up BGRX with a pitch of width*4, the layout of the flattened bytes, so byte i of both
    // is the same pixel channel.
    int failed = tjDecompress2(decoder, jpegBytes.data(), jpegBytes.size(), decoded.data(), width, width * 4, height,
                               TJPF_BGRX, TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT);
    tjDestroy(decoder);
    if (failed) return -1;
    double squared = 0;
    for (size_t i = 0; i < decoded.size(); ++i)
        if (i % 4 != 3) {
            double d = double(decoded[i]) - bgrx[i];
            squared += d * d;
        }
    // For example a 100x100 picture with a squared sum of 30000 gives MSE 1 and about 48.13 dB.
    double mse = squared / (double(width) * height * 3);
    // Identical pixels would divide by zero; they report 99 dB instead.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Sums over all files, so the final ratios weigh large pictures more than small ones.
struct Totals {
    double ownSeconds = 0, turboSeconds = 0;
    double ownBytes = 0, turboBytes = 0;
    // Starts high so the first file's difference replaces it; negative when the own encoder comes
    // out lower.
    double worstPsnrDelta = 1e9; // own minus libjpeg-turbo, the lowest seen
};

bool BenchOne(const std::string& file, uint8_t quality, const std::string& outDir, Totals& totals) {
    cDib32 image;
    if (!image.LoadPicture_File(file, 256, 256, false, 32)) {
        std::printf("%s: cannot load\n", file.c_str());
        return false;
    }
    const int width = image.Width(), height = image.Height();
    // Flattened once, outside the timed runs; it feeds libjpeg-turbo and is the reference for both
    // PSNRs.
    const PixelRows flattened = modParsers::BlendToBackground(image, kFill, false);

    ByteArray own;
    // Each run overwrites own, so the sizes and PSNR are those of the last run.
    double ownSeconds = BestSeconds([&] { return cJPGWriter::SaveJPG("", own, image, quality, kFill); });
    std::vector<uint8_t> turbo;
    double turboSeconds = BestSeconds([&] { return TurboEncode(flattened.bytes, width, height, quality, turbo); });
    // A file where either encoder fails adds nothing to the totals and counts as a failure in
    // main.
    if (ownSeconds < 0 || turboSeconds < 0) {
        std::printf("%s: encoding failed (own %s, libjpeg-turbo %s)\n", file.c_str(), ownSeconds < 0 ? "failed" : "ok",
                    turboSeconds < 0 ? "failed" : "ok");
        return false;
    }
    double ownPsnr = Psnr(own.bytes, flattened.bytes, width, height);
    double turboPsnr = Psnr(turbo, flattened.bytes, width, height);
    std::printf("%s %dx%d q%d: own %.1f ms %zu bytes %.2f dB | libjpeg-turbo %.1f ms %zu bytes %.2f dB | "
                "time x%.2f size x%.4f PSNR %+.3f dB\n",
                std::filesystem::path(file).filename().c_str(), width, height, int(quality), ownSeconds * 1e3,
                own.bytes.size(), ownPsnr, turboSeconds * 1e3, turbo.size(), turboPsnr, ownSeconds / turboSeconds,
                double(own.bytes.size()) / double(turbo.size()), ownPsnr - turboPsnr);
    totals.ownSeconds += ownSeconds;
    totals.turboSeconds += turboSeconds;
    totals.ownBytes += double(own.bytes.size());
    totals.turboBytes += double(turbo.size());
    totals.worstPsnrDelta = std::min(totals.worstPsnrDelta, ownPsnr - turboPsnr);

    if (!outDir.empty()) {
        // The source's own file name plus ".jpg": "a.png" becomes "a.png.jpg".
        std::ofstream out(std::filesystem::path(outDir) / (std::filesystem::path(file).filename().string() + ".jpg"),
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(own.bytes.data()), std::streamsize(own.bytes.size()));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const auto [quality, outDir, files] = bench::ParseArguments(argc, argv);
    // Quality is passed on as uint8_t, hence the upper bound of 255.
    if (files.empty() || quality < 1 || quality > 255) {
        std::fprintf(stderr, "usage: jpeg_encoder_bench [--quality 1..255] [--out DIR] FILE...\n");
        return 2;
    }
    // Made before any file is benchmarked, so every output file can be opened.
    if (!outDir.empty()) std::filesystem::create_directories(outDir);
    RegisterCodecs();

    Totals totals;
    int failures = 0;
    for (const std::string& file : files) failures += BenchOne(file, uint8_t(quality), outDir, totals) ? 0 : 1;
    // Zero only when no file succeeded, which also keeps the divisions below from dividing by
    // zero.
    if (totals.turboSeconds > 0) {
        double time = totals.ownSeconds / totals.turboSeconds;
        double size = totals.ownBytes / totals.turboBytes;
        // The size goal holds both ways: x1.015 is met, x0.97 is missed.
        std::printf("all: time x%.2f (goal <= 2) %s, size x%.4f (goal within 2%%) %s, lowest PSNR difference "
                    "%+.3f dB (goal >= -0.1) %s\n",
                    time, time <= 2 ? "met" : "MISSED", size, std::abs(size - 1) <= 0.02 ? "met" : "MISSED",
                    totals.worstPsnrDelta, totals.worstPsnrDelta >= -0.1 ? "met" : "MISSED");
    }
    // Exits 1 when any file failed, even though the summary of the others was printed.
    return failures == 0 ? 0 : 1;
}
