// PNG helpers of the codec tests: libpng as the oracle, and a small builder
// for hand-made files whose every chunk the test chooses.
#pragma once

#include "tests/support/Fixtures.h"
#include "tests/support/LibpngReading.h"

#include "platform/png_signature.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

// libpng's decoding of a PNG file as 8-bit RGBA, top row first; empty when
// libpng refuses the file.
inline fixtures::Decoded DecodeWithLibpng(const std::string& path) {
    fixtures::Decoded result;
    if (!DecodeRgbaWithLibpng(fixtures::ReadFile(path), result.width, result.height, result.rgba)) {
        return fixtures::Decoded();
    }
    return result;
}

inline void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A PNG assembled chunk by chunk, with correct CRCs unless told otherwise.
class PngBuilder {
public:
    PngBuilder() : bytes_(platform::kPngSignature.begin(), platform::kPngSignature.end()) {}

    PngBuilder& Chunk(const std::string& type, const std::vector<uint8_t>& data, bool badCrc = false) {
        PutBig32(bytes_, uint32_t(data.size()));
        const size_t start = bytes_.size();
        bytes_.insert(bytes_.end(), type.begin(), type.end());
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        uint32_t crc = uint32_t(crc32(0, bytes_.data() + start, uInt(bytes_.size() - start)));
        PutBig32(bytes_, badCrc ? crc ^ 1u : crc);
        return *this;
    }
    PngBuilder& Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace = 0,
                       bool badCrc = false) {
        std::vector<uint8_t> data;
        PutBig32(data, width);
        PutBig32(data, height);
        data.insert(data.end(), {depth, colourType, 0, 0, interlace});
        return Chunk("IHDR", data, badCrc);
    }
    // Scanlines (each with its filter byte) compressed into one IDAT.
    PngBuilder& ImageData(const std::vector<uint8_t>& scanlines, bool badCrc = false) {
        return Chunk("IDAT", Compress(scanlines), badCrc);
    }
    PngBuilder& End() { return Chunk("IEND", {}); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& raw) {
        uLongf size = compressBound(uLong(raw.size()));
        std::vector<uint8_t> out(size);
        compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
        out.resize(size);
        return out;
    }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace pngtest
