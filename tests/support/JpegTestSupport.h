// Helpers of the JPEG encoder tests: images made in the test and djpeg
// as the oracle.
#pragma once

#include "image/cDib32.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace jpegtest {

// Blue, green, red, alpha (premultiplied), as the image stores them.
using Pixel = std::array<uint8_t, 4>;

// Fills `image` with `pixel(x, y)`, y counted from the top.
inline bool MakeImage(cDib32& image, int32_t width, int32_t height, const std::function<Pixel(int, int)>& pixel) {
    if (!image.InitializeDIB(width, height)) return false;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.BitsPointer() + size_t(height - 1 - y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            Pixel p = pixel(x, y);
            std::copy(p.begin(), p.end(), row + size_t(x) * 4);
        }
    }
    return true;
}

inline Pixel Opaque(uint8_t red, uint8_t green, uint8_t blue) { return {blue, green, red, 255}; }

// A deterministic pseudo-random byte per pixel and channel.
inline uint8_t Noise(int x, int y, int channel) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(channel) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return uint8_t(h);
}

// A decoded picture: RGB triplets, top row first.
struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// Decodes a JPEG file with djpeg; empty on failure.
inline Rgb DecodeWithDjpeg(const std::string& jpegPath) {
    const std::string ppmPath = jpegPath + ".ppm";
    Rgb rgb;
    if (fixtures::RunTool("djpeg -pnm -outfile " + fixtures::Quote(ppmPath) + " " + fixtures::Quote(jpegPath))
            .exitCode != 0)
        return rgb;
    std::ifstream in(ppmPath, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> rgb.width >> rgb.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return {};
    rgb.pixels.resize(size_t(rgb.width) * size_t(rgb.height) * 3);
    in.read(reinterpret_cast<char*>(rgb.pixels.data()), std::streamsize(rgb.pixels.size()));
    std::filesystem::remove(ppmPath);
    return rgb;
}

// PSNR of the decoded picture against the image's opaque pixels.
inline double Psnr(const cDib32& image, const Rgb& decoded) {
    double squared = 0;
    for (int y = 0; y < decoded.height; ++y) {
        const uint8_t* row = image.BitsPointer() + size_t(image.Height() - 1 - y) * size_t(image.scanWidth());
        for (int x = 0; x < decoded.width; ++x)
            for (int c = 0; c < 3; ++c) {
                double d = double(row[x * 4 + 2 - c]) - decoded.At(x, y)[c];
                squared += d * d;
            }
    }
    double mse = squared / (double(decoded.width) * decoded.height * 3);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A marker segment of a JPEG file: its code and the bytes after the length.
struct Segment {
    uint8_t code = 0;
    std::vector<uint8_t> payload;
};

// The marker segments up to and including SOS; empty on malformed data.
inline std::vector<Segment> HeaderSegments(const std::vector<uint8_t>& file) {
    std::vector<Segment> segments;
    size_t p = 2;
    if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return {};
    while (p + 4 <= file.size() && file[p] == 0xFF) {
        uint8_t code = file[p + 1];
        size_t length = size_t(file[p + 2]) << 8 | file[p + 3];
        if (length < 2 || p + 2 + length > file.size()) return {};
        segments.push_back(
            {code, std::vector<uint8_t>(file.begin() + long(p + 4), file.begin() + long(p + 2 + length))});
        p += 2 + length;
        if (code == 0xDA) break;
    }
    return segments;
}

} // namespace jpegtest
