// A JPEG's EXIF block with one orientation entry, for the tests of the
// decoders that turn pictures by it.
#pragma once

#include <cstdint>
#include <vector>

namespace fixtures {

// An EXIF block holding one orientation entry, in either byte order, of
// `type` (3 SHORT; 4 LONG and 9 SLONG fill the whole value field) and `count`.
inline std::vector<uint8_t> ExifSegment(uint32_t orientation, bool little, uint16_t type = 3, uint32_t count = 1) {
    auto put16 = [&](std::vector<uint8_t>& out, uint16_t v) {
        if (little) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
        else out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
    };
    auto put32 = [&](std::vector<uint8_t>& out, uint32_t v) {
        if (little) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
        else out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    };
    std::vector<uint8_t> tiff = little ? std::vector<uint8_t>{'I', 'I'} : std::vector<uint8_t>{'M', 'M'};
    put16(tiff, 42);
    put32(tiff, 8);
    put16(tiff, 1);
    put16(tiff, 0x0112);
    put16(tiff, type);
    put32(tiff, count);
    if (type == 4 || type == 9) {
        put32(tiff, orientation);
    } else {
        put16(tiff, uint16_t(orientation));
        put16(tiff, 0);
    }
    put32(tiff, 0);
    std::vector<uint8_t> segment = {0xFF, 0xE1};
    const size_t length = 2 + 6 + tiff.size();
    segment.insert(segment.end(), {uint8_t(length >> 8), uint8_t(length)});
    segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    return segment;
}

// `jpeg` with `segment` right after its start marker.
inline std::vector<uint8_t> WithSegment(std::vector<uint8_t> jpeg, const std::vector<uint8_t>& segment) {
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

} // namespace fixtures
