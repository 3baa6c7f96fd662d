// bench/writer_bench [--out DIR] FILE...: each picture is loaded through the
// load dispatch and saved by the own PNG, GIF and TGA writers, beside libpng
// at level 9 with the same filters, giflib's encoder on the same palette
// indexes, and ImageMagick's 256-colour quantiser without dithering, in the
// same run. With --out DIR the files go there as NAME.png, NAME.gif and
// NAME.tga, for outside tools to check.
// Goals: PNG at most 1.2x libpng's time with output within 1%; LZW at most
// 1.5x giflib with size within 3%; octree plus mapping at most 100 ms per
// megapixel with a PSNR within 1.5 dB of ImageMagick's.
#include "bench/BenchSupport.h"
#include "image/cDib32.h"
#include "image/codecs/GifLzwEncoder.h"
#include "image/codecs/RegisterCodecs.h"
#include "image/codecs/cGIFparser_Save.h"
#include "image/codecs/cPNGwriter.h"
#include "image/codecs/cTGAparser_Save.h"
#include "tests/support/LibpngReading.h"

#include <gif_lib.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;

// The best time of several runs, in milliseconds.
double BestOf(const std::function<void()>& run) { return bench::BestMs(run, 3, 20, 3.0); }

// A PNG as libpng reads it without transformations: its rows and the
// chunks that describe them.
struct PngLayout {
    // For a palette PNG, palette and transparentAlphas hold the PLTE and tRNS entries. For grey or
    // RGB, tRNS gives the single transparentColour instead. hasTransparency records whether either
    // was present, so the libpng writer emits the same chunk that was read.
    png_uint_32 width = 0, height = 0;
    int colourType = 0;
    std::vector<png_color> palette;
    std::vector<png_byte> transparentAlphas;
    png_color_16 transparentColour{};
    bool hasTransparency = false;
    // Raw rows exactly as stored, rowBytes each, top row first, so the samples stay as the own
    // writer produced them.
    Bytes pixels;
    size_t rowBytes = 0;
};

// Reads the header, palette and transparency, then the whole image into one buffer. rows points
// each libpng row at its slice of pixels, so the rows vector lives outside the lambda and lasts
// through png_read_image.
bool ReadPngLayout(const Bytes& file, PngLayout& layout) {
    std::vector<png_bytep> rows;
    return pngtest::ReadWithLibpng(file, [&](png_structp png, png_infop info) {
        png_read_info(png, info);
        layout.width = png_get_image_width(png, info);
        layout.height = png_get_image_height(png, info);
        layout.colourType = png_get_color_type(png, info);
        png_colorp palette = nullptr;
        int entries = 0;
        if (png_get_PLTE(png, info, &palette, &entries)) layout.palette.assign(palette, palette + entries);
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_color_16p colour = nullptr;
        if (png_get_tRNS(png, info, &alphas, &alphaCount, &colour)) {
            layout.hasTransparency = true;
            if (alphas) layout.transparentAlphas.assign(alphas, alphas + alphaCount);
            if (colour) layout.transparentColour = *colour;
        }
        layout.rowBytes = png_get_rowbytes(png, info);
        // The buffer is sized before the row pointers are taken, because a later resize would move
        // the storage under them.
        layout.pixels.resize(layout.rowBytes * layout.height);
        for (size_t y = 0; y < layout.height; ++y) rows.push_back(layout.pixels.data() + y * layout.rowBytes);
        png_read_image(png, rows.data());
    });
}

// libpng writing the same rows at level 9, with the filter the own writer
// uses by default for the colour type.
Bytes WriteWithLibpng(const PngLayout& layout) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The write struct is freed, and the empty result
    // tells the caller nothing was written.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, 8, layout.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (layout.hasTransparency)
        png_set_tRNS(png, info, layout.transparentAlphas.empty() ? nullptr : layout.transparentAlphas.data(),
                     int(layout.transparentAlphas.size()), &layout.transparentColour);
    const bool trueColour = layout.colourType == PNG_COLOR_TYPE_RGB || layout.colourType == PNG_COLOR_TYPE_RGBA;
    // One fixed filter for every row, Paeth for true colour and None otherwise, so the timing
    // compares compression work rather than filter choice.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, trueColour ? PNG_FILTER_PAETH : PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_compression_strategy(png, 0); // zlib's default strategy, as compress2 uses
    png_write_info(png, info);
    for (size_t y = 0; y < layout.height; ++y)
        png_write_row(png, const_cast<png_bytep>(layout.pixels.data() + y * layout.rowBytes));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A GIF as giflib reads it: the global table and the indexes, top row first.
struct GifLayout {
    int width = 0, height = 0, bits = 0;
    std::vector<GifColorType> colours;
    Bytes indexes;
};

// A cursor over an in-memory GIF for giflib's read callback: the bytes, and how many of them have
// been consumed.
struct MemoryReader {
    const Bytes* bytes;
    size_t position;
};

// Copies at most what is left. Near the end it returns fewer bytes than asked, down to 0, rather
// than reading past the buffer.
int ReadFromBytes(GifFileType* gif, GifByteType* buffer, int length) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    const int n = int(std::min<size_t>(size_t(length), r->bytes->size() - r->position));
    std::memcpy(buffer, r->bytes->data() + r->position, size_t(n));
    r->position += size_t(n);
    return n;
}

// Needs a global colour table and at least one image. Only the first image's raster is kept, as
// screen width times height bytes, top row first.
bool ReadGifLayout(const Bytes& file, GifLayout& layout) {
    MemoryReader reader{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromBytes, &error);
    if (!gif) return false;
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1 && gif->SColorMap;
    if (ok) {
        layout.width = gif->SWidth;
        layout.height = gif->SHeight;
        layout.bits = gif->SColorMap->BitsPerPixel;
        layout.colours.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
        layout.indexes.assign(gif->SavedImages[0].RasterBits,
                              gif->SavedImages[0].RasterBits + size_t(layout.width) * size_t(layout.height));
    }
    // The file is closed on both paths, so a failed slurp does not keep the handle open.
    DGifCloseFile(gif, &error);
    return ok;
}

// giflib's encoding of the same indexes; the size of its code stream with
// the block terminator.
size_t EncodeWithGiflib(const GifLayout& layout) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* o = static_cast<Bytes*>(g->UserData);
            o->insert(o->end(), data, data + n);
            return n;
        },
        &error);
    // The map is built from the table that was read, so giflib codes the same index values at the
    // same bit count as the own encoder.
    ColorMapObject* map = GifMakeMapObject(int(layout.colours.size()), layout.colours.data());
    EGifPutScreenDesc(gif, layout.width, layout.height, layout.bits, 0, map);
    EGifPutImageDesc(gif, 0, 0, layout.width, layout.height, false, nullptr);
    // The screen and image descriptors are written by now, so counting from here leaves only the
    // image data and what follows it.
    const size_t header = out.size();
    Bytes row;
    for (int y = 0; y < layout.height; ++y) {
        // EGifPutLine takes one row at a time, so each row is copied out of the flat index buffer;
        // row 2 of a 640-wide image starts at index 1280.
        row.assign(layout.indexes.begin() + long(y) * layout.width,
                   layout.indexes.begin() + long(y + 1) * layout.width);
        EGifPutLine(gif, row.data(), layout.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    // Everything after the descriptors but the trailer.
    return out.size() - header - 1;
}

// Straight RGB of the pixels a GIF writes opaque (alpha 128 and above), and
// which ones those are.
struct Reference {
    int width = 0, height = 0;
    Bytes rgb;
    std::vector<bool> counted;
};

// Bitmap rows are stored bottom-up, so output row y reads stored row height-1-y. Each BGRA pixel
// is un-premultiplied by its alpha: blue 64 with alpha 128 becomes 64×255/128 = 127, and min caps
// the result at 255. Fully transparent pixels become black.
Reference StraightReference(const cDib32& image) {
    Reference ref{image.Width(), image.Height(), Bytes(size_t(image.Width()) * size_t(image.Height()) * 3), {}};
    ref.counted.resize(size_t(ref.width) * size_t(ref.height));
    for (int y = 0; y < ref.height; ++y) {
        const uint8_t* row = image.BitsPointer() + size_t(ref.height - 1 - y) * size_t(image.scanWidth());
        for (int x = 0; x < ref.width; ++x) {
            const uint8_t* p = row + x * 4;
            const size_t i = size_t(y) * size_t(ref.width) + size_t(x);
            const int a = p[3];
            // Only pixels with alpha 128 or more enter the PSNR, matching the threshold of 128
            // that main passes to SaveAsGIF.
            ref.counted[i] = a >= 128;
            for (int c = 0; c < 3; ++c) ref.rgb[i * 3 + size_t(c)] = a ? uint8_t(std::min(255, p[2 - c] * 255 / a)) : 0;
        }
    }
    return ref;
}

// Squared error summed over the counted pixels, and how many channel values that was.
void AddError(const Reference& ref, const Bytes& rgb, double& squared, double& values) {
    // Adds to the caller's totals rather than resetting them, so main can sum across files as well
    // as report each file.
    for (size_t i = 0; i < ref.counted.size(); ++i) {
        if (!ref.counted[i]) continue;
        for (size_t c = 0; c < 3; ++c) {
            const double d = double(ref.rgb[i * 3 + c]) - double(rgb[i * 3 + c]);
            squared += d * d;
        }
        values += 3;
    }
}

double Psnr(double squared, double values) {
    // No counted values, or an exact match, gives 99 dB instead of a division by zero. Otherwise
    // the result is 10·log10(255²/MSE); an MSE of 65.025 gives 30 dB.
    if (values == 0 || squared == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squared / values));
}

void WritePpm(const std::string& path, const Reference& ref) {
    std::ofstream out(path, std::ios::binary);
    // A binary P6 header: the magic, then the size, then the maximum value, each ending in a
    // newline.
    out << "P6\n" << ref.width << ' ' << ref.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(ref.rgb.data()), std::streamsize(ref.rgb.size()));
}

// ImageMagick's 256-colour quantisation without dithering of the same
// straight pixels, read back as RGB.
Bytes QuantiseWithImageMagick(const Reference& ref, const std::string& folder) {
    const std::string in = folder + "/source.ppm", out = folder + "/quantised.ppm";
    WritePpm(in, ref);
    // Runs the external convert tool through the shell, with both paths quoted. Any non-zero exit
    // gives an empty result, which the caller's size check leaves out of ImageMagick's PSNR.
    const std::string command = "convert '" + in + "' -colors 256 +dither '" + out + "'";
    if (std::system(command.c_str()) != 0) return Bytes();
    const Bytes file = bench::ReadAll(out);
    // The header ends after the third line.
    size_t at = 0;
    // Skips past three newlines, matching the three-line header WritePpm writes. The caller's size
    // check rejects data whose length does not match.
    for (int lines = 0; lines < 3 && at < file.size(); ++at)
        if (file[at] == '\n') ++lines;
    return Bytes(file.begin() + long(at), file.end());
}

// Looks up each index in the global table. The indexes run top row first, the same order as the
// Reference that AddError compares them with.
Bytes GifRgb(const GifLayout& layout) {
    Bytes rgb(layout.indexes.size() * 3);
    for (size_t i = 0; i < layout.indexes.size(); ++i) {
        const GifColorType c = layout.colours[layout.indexes[i]];
        rgb[i * 3] = c.Red, rgb[i * 3 + 1] = c.Green, rgb[i * 3 + 2] = c.Blue;
    }
    return rgb;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Arguments arguments = bench::ParseArguments(argc, argv);
    if (arguments.files.empty()) {
        std::fprintf(stderr, "usage: writer_bench [--out DIR] FILE...\n");
        return 2;
    }
    RegisterCodecs();
    // A per-process folder under the temp directory for ImageMagick's round-trip files, removed at
    // the end.
    const std::string work = std::filesystem::temp_directory_path() / ("writer_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(work);

    double pngOwn = 0, pngRef = 0, pngOwnSize = 0, pngRefSize = 0;
    double lzwOwn = 0, lzwRef = 0, lzwOwnSize = 0, lzwRefSize = 0;
    double octreeMs = 0, megapixels = 0, ownSquared = 0, ownValues = 0, imSquared = 0, imValues = 0;
    for (const std::string& path : arguments.files) {
        cDib32 image;
        if (!image.LoadPicture_File(path)) {
            std::printf("%s: not loaded\n", path.c_str());
            continue;
        }
        const double mp = double(image.Width()) * double(image.Height()) / 1e6;

        ByteArray png;
        // Each writer is timed with BestOf. The bytes left from the last timed run are the ones
        // read back, counted and written out.
        const double pngMs = BestOf([&] { cPNGwriter().SavePNG(image, "", png); });
        PngLayout layout;
        // The own PNG is read back with libpng both to check it and to get the exact rows, palette
        // and transparency that libpng then recompresses.
        if (png.bytes.empty() || !ReadPngLayout(png.bytes, layout)) {
            std::printf("%s: PNG not written\n", path.c_str());
            continue;
        }
        Bytes reference;
        const double libpngMs = BestOf([&] { reference = WriteWithLibpng(layout); });

        ByteArray tga;
        const double tgaMs = BestOf([&] { cTGAparser::SaveTGA("", tga, &image, false, true, true); });

        ByteArray gif;
        // Reset before every timed run so each call starts alike. After the last run it decides
        // whether this file's quantiser figures count below.
        bool adaptive = true;
        const double gifMs = BestOf([&] {
            adaptive = true;
            cGIFparser::SaveAsGIF(image, "", gif, adaptive, 128);
        });
        GifLayout gifLayout;
        if (!ReadGifLayout(gif.bytes, gifLayout)) {
            std::printf("%s: GIF not readable\n", path.c_str());
            continue;
        }
        Bytes codes;
        // The own encoder works on the indexes giflib decoded from the own GIF, the same input
        // EncodeWithGiflib receives.
        const double ownLzwMs = BestOf([&] {
            codes.clear();
            GifLzwEncoder().Encode(gifLayout.indexes, gifLayout.bits, codes);
        });
        size_t giflibSize = 0;
        const double giflibMs = BestOf([&] { giflibSize = EncodeWithGiflib(gifLayout); });

        pngOwn += pngMs, pngRef += libpngMs, pngOwnSize += double(png.bytes.size()),
            pngRefSize += double(reference.size());
        // One byte is added for the block terminator, which giflib's count already includes.
        lzwOwn += ownLzwMs, lzwRef += giflibMs, lzwOwnSize += double(codes.size() + 1),
            lzwRefSize += double(giflibSize);
        std::printf(
            "%s: %dx%d  PNG %.1f ms %zu B, libpng %.1f ms %zu B  LZW %.1f ms, giflib %.1f ms  TGA %.1f ms %zu B",
            path.c_str(), image.Width(), image.Height(), pngMs, png.bytes.size(), libpngMs, reference.size(), ownLzwMs,
            giflibMs, tgaMs, tga.bytes.size());
        // Only files whose GIF needed a reduced palette are timed and compared against
        // ImageMagick.
        if (adaptive) {
            // The whole GIF save, LZW included, counts for the quantiser.
            octreeMs += gifMs, megapixels += mp;
            const Reference source = StraightReference(image);
            const Bytes magick = QuantiseWithImageMagick(source, work);
            double s = 0, v = 0, ms = 0, mv = 0;
            AddError(source, GifRgb(gifLayout), s, v);
            // When ImageMagick fails or returns another size, its totals stay zero for this file,
            // and Psnr then shows 99 dB.
            if (magick.size() == source.rgb.size()) AddError(source, magick, ms, mv);
            ownSquared += s, ownValues += v, imSquared += ms, imValues += mv;
            std::printf("  octree %.1f ms, PSNR %.1f dB vs ImageMagick %.1f dB", gifMs, Psnr(s, v), Psnr(ms, mv));
        }
        std::printf("\n");

        // Written from the last timed run's buffers, named by the input's stem.
        if (!arguments.outDir.empty()) {
            const std::string stem =
                (std::filesystem::path(arguments.outDir) / std::filesystem::path(path).stem()).string();
            std::ofstream(stem + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.bytes.data()), long(png.bytes.size()));
            std::ofstream(stem + ".gif", std::ios::binary)
                .write(reinterpret_cast<const char*>(gif.bytes.data()), long(gif.bytes.size()));
            std::ofstream(stem + ".tga", std::ios::binary)
                .write(reinterpret_cast<const char*>(tga.bytes.data()), long(tga.bytes.size()));
        }
    }
    std::filesystem::remove_all(work);
    // When every file was skipped, the ratios below would divide by zero, so exit code 1 marks the
    // run as empty.
    if (pngRef == 0 || lzwRef == 0) return 1;
    // The size figure is a percentage over libpng: 101000 bytes against 100000 gives (1.01 −
    // 1)·100 = 1.00%.
    std::printf("PNG vs libpng: %.2fx, size %.2f%%\n", pngOwn / pngRef, (pngOwnSize / pngRefSize - 1) * 100);
    std::printf("LZW vs giflib: %.2fx, size %.2f%%\n", lzwOwn / lzwRef, (lzwOwnSize / lzwRefSize - 1) * 100);
    if (megapixels > 0)
        std::printf("octree: %.0f ms/MP, PSNR %.1f dB vs ImageMagick %.1f dB\n", octreeMs / megapixels,
                    Psnr(ownSquared, ownValues), Psnr(imSquared, imValues));
    else std::printf("octree: no file needed a reduced palette\n");
    return 0;
}
