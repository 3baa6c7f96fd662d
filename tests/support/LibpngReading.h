// libpng as a second decoder beside the own PNG reader, for the tests and the
// benchmarks alike: reading from memory, and decoding to 8-bit RGBA.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace pngtest {

// Runs `read(png, info)` on a libpng read struct fed from `file`; false when
// libpng refuses the file. A libpng error jumps over `read`'s own frame, so
// whatever needs destroying lives with the caller.
template <class Read>
bool ReadWithLibpng(const std::vector<uint8_t>& file, Read&& read) {
    struct Source {
        const std::vector<uint8_t>* bytes;
        size_t position;
    } source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        if (n > s->bytes->size() - s->position) png_error(p, "short");
        std::memcpy(out, s->bytes->data() + s->position, n);
        s->position += n;
    });
    read(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// libpng's decoding as 8-bit RGBA, top row first: 16-bit samples keep their
// high byte, tRNS becomes alpha. False when libpng refuses the file.
inline bool DecodeRgbaWithLibpng(const std::vector<uint8_t>& file, int& width, int& height,
                                 std::vector<uint8_t>& rgba) {
    std::vector<png_bytep> rows;
    return ReadWithLibpng(file, [&](png_structp png, png_infop info) {
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        width = int(png_get_image_width(png, info));
        height = int(png_get_image_height(png, info));
        rgba.resize(size_t(width) * size_t(height) * 4);
        rows.clear();
        for (int y = 0; y < height; ++y) rows.push_back(rgba.data() + size_t(y) * size_t(width) * 4);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
    });
}

} // namespace pngtest
