// Builds small GIF files byte by byte, so the tests know every palette index
// and can place colour tables, extensions and frames where they want.
#pragma once

#include "platform/little_endian.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace giftest {

struct Rgb {
    uint8_t r, g, b;
};

struct Frame {
    uint16_t left = 0, top = 0, width = 1, height = 1;
    std::vector<Rgb> localTable;  // empty: none
    std::vector<uint8_t> indexes; // width x height, top row first
    int transparentIndex = -1;    // -1: no graphic control extension
};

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

// The minimum code size and the LZW data cut into sub-blocks.
inline std::vector<uint8_t> ImageDataBlocks(uint8_t minimumCodeSize, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> blocks{minimumCodeSize};
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = std::min<size_t>(255, data.size() - at);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
    }
    blocks.push_back(0);
    return blocks;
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
    return ImageDataBlocks(minimumCodeSize, data);
}

// The densest LZW data a GIF can hold: `count` pixels of index 0, each code
// standing for the longest run the table knows, and no clear code once the
// table is full, so every later 12-bit code stands for a run of about 4090.
inline std::vector<uint8_t> DensestLzw(uint64_t count, uint8_t minimumCodeSize) {
    constexpr uint32_t kTableSize = 4096;
    const uint32_t clear = 1u << minimumCodeSize;
    uint32_t width = minimumCodeSize + 1u, next = clear + 2;
    std::vector<uint32_t> runCode{0, 0}; // runCode[n]: the code of a run of n pixels
    std::vector<uint8_t> data;
    uint64_t buffer = 0;
    uint32_t filled = 0;
    auto put = [&](uint32_t code) {
        buffer |= uint64_t(code) << filled;
        filled += width;
        for (; filled >= 8; filled -= 8, buffer >>= 8) data.push_back(uint8_t(buffer));
    };
    put(clear);
    for (uint64_t left = count; left > 0;) {
        const uint64_t run = std::min<uint64_t>(runCode.size() - 1, left);
        put(runCode[run]);
        left -= run;
        if (next >= (1u << width) && width < 12) ++width;
        // The pixel after this run makes the next table entry.
        if (left > 0 && next < kTableSize) {
            if (run + 1 == runCode.size()) runCode.push_back(next);
            ++next;
        }
    }
    put(clear + 1);
    if (filled > 0) data.push_back(uint8_t(buffer));
    return ImageDataBlocks(minimumCodeSize, data);
}

inline std::vector<uint8_t> BuildGif(uint16_t screenWidth, uint16_t screenHeight, const std::vector<Rgb>& globalTable,
                                     const std::vector<Frame>& frames, const char* version = "GIF89a") {
    std::vector<uint8_t> out(version, version + 6);
    platform::AppendLE16(out, screenWidth);
    platform::AppendLE16(out, screenHeight);
    out.push_back(globalTable.empty() ? 0 : uint8_t(0x80 | TableBits(globalTable.size())));
    out.insert(out.end(), {0, 0});
    if (!globalTable.empty()) PutTable(out, globalTable);
    for (const Frame& frame : frames) {
        if (frame.transparentIndex >= 0)
            out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(frame.transparentIndex), 0});
        out.push_back(0x2C);
        platform::AppendLE16(out, frame.left);
        platform::AppendLE16(out, frame.top);
        platform::AppendLE16(out, frame.width);
        platform::AppendLE16(out, frame.height);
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
