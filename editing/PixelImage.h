// Pixels of the editing windows and the effects engine: 4 bytes a pixel in
// the order blue, green, red and a fourth byte that nothing reads, rows top
// first without padding. The fourth byte may be anything, so an effect can
// leave it 0 and the picture stays opaque.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PixelImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;

    PixelImage() = default;
    // A picture of the given size, every byte `fill`.
    PixelImage(int32_t w, int32_t h, uint8_t fill = 0);
    // A picture of the given size filled with a colour &HBBGGRR.
    static PixelImage Filled(int32_t w, int32_t h, uint32_t colour);
    // Gives the picture this size with every byte `fill`, reusing its memory:
    // fresh memory for a large picture costs more than filling it.
    void Reset(int32_t w, int32_t h, uint8_t fill = 0);
    // Paints every pixel in a colour &HBBGGRR.
    void Fill(uint32_t colour);

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* At(int32_t x, int32_t y) { return bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* At(int32_t x, int32_t y) const { return bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    // The colour &HBBGGRR of a pixel inside the picture.
    uint32_t ColourAt(int32_t x, int32_t y) const;
    void SetColour(int32_t x, int32_t y, uint32_t colour);
};

// Reads the picture file at `path` into `picture`, reusing its memory, upright
// and opaque (transparent parts over white). False, with `picture` empty,
// when the file cannot be read as a picture or its memory cannot be had.
bool ReadPictureFile(const std::string& path, PixelImage& picture);

// Copies `source` onto `target` with its top-left corner at (x, y), clipped.
void DrawAt(PixelImage& target, const PixelImage& source, int32_t x, int32_t y);
// Makes `target` a copy of `source`, reusing its memory.
void CopyPixels(PixelImage& target, const PixelImage& source);

// `source` stretched to width x height, each target pixel taking the source
// pixel its centre falls on. An empty size or source gives an empty picture.
PixelImage StretchNearest(const PixelImage& source, int32_t width, int32_t height);
