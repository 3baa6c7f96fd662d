// Builds small GIF files byte by byte, so the tests know every palette index
// and can place colour tables, extensions and frames where they want.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace giftest {

struct Rgb {
    uint8_t r, g, b;
};

struct Frame {
    uint16_t left = 0, top = 0, width = 1, height = 1;
    std::vector<Rgb> localTable; // empty: none
    std::vector<uint8_t> indexes; // width x height, top row first
    int transparentIndex = -1;    // -1: no graphic control extension
};

inline void PutWord(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

// Packed size field of a table: 2^(n+1) entries.
inline uint8_t TableBits(size_t entries) {
    uint8_t bits = 0;
    while ((size_t(2) << bits) < entries) ++bits;
    return bits;
}

inline void PutTable(std::vector<uint8_t>& out, const std::vector<Rgb>& table) {
    const size_t entries = size_t(2) << TableBits(table.size());
    for (size_t i = 0; i < entries; ++i) {
        const Rgb c = i < table.size() ? table[i] : Rgb{0, 0, 0};
        out.insert(out.end(), {c.r, c.g, c.b});
    }
}

// LZW data that sends a clear code before every pixel, so the code width never grows.
inline std::vector<uint8_t> ClearCodeLzw(const std::vector<uint8_t>& indexes, uint8_t minimumCodeSize) {
    const uint32_t clear = 1u << minimumCodeSize, width = minimumCodeSize + 1u;
    std::vector<uint8_t> data;
    uint32_t buffer = 0, filled = 0;
    auto put = [&](uint32_t code) {
        buffer |= code << filled;
        filled += width;
        while (filled >= 8) {
            data.push_back(uint8_t(buffer));
            buffer >>= 8;
            filled -= 8;
        }
    };
    for (uint8_t index : indexes) {
        put(clear);
        put(index);
    }
    put(clear + 1);
    if (filled > 0) data.push_back(uint8_t(buffer));
    std::vector<uint8_t> blocks{minimumCodeSize};
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    blocks.push_back(0);
    return blocks;
}

inline std::vector<uint8_t> BuildGif(uint16_t screenWidth, uint16_t screenHeight, const std::vector<Rgb>& globalTable,
                                     const std::vector<Frame>& frames, const char* version = "GIF89a") {
    std::vector<uint8_t> out(version, version + 6);
    PutWord(out, screenWidth);
    PutWord(out, screenHeight);
    out.push_back(globalTable.empty() ? 0 : uint8_t(0x80 | TableBits(globalTable.size())));
    out.insert(out.end(), {0, 0});
    if (!globalTable.empty()) PutTable(out, globalTable);
    for (const Frame& frame : frames) {
        if (frame.transparentIndex >= 0)
            out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(frame.transparentIndex), 0});
        out.push_back(0x2C);
        PutWord(out, frame.left);
        PutWord(out, frame.top);
        PutWord(out, frame.width);
        PutWord(out, frame.height);
        out.push_back(frame.localTable.empty() ? 0 : uint8_t(0x80 | TableBits(frame.localTable.size())));
        if (!frame.localTable.empty()) PutTable(out, frame.localTable);
        const size_t tableEntries = frame.localTable.empty() ? globalTable.size() : frame.localTable.size();
        const auto lzw = ClearCodeLzw(frame.indexes, uint8_t(std::max<int>(2, TableBits(tableEntries) + 1)));
        out.insert(out.end(), lzw.begin(), lzw.end());
    }
    out.push_back(0x3B);
    return out;
}

} // namespace giftest
