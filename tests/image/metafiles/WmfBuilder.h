// Windows metafiles made record by record in a test: each record is its
// function number and 16-bit parameters, in the order the file stores them.
#pragma once

#include "platform/little_endian.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace metafiles {

class WmfBuilder {
public:
    // Parameters as stored: for most records the last coordinate first.
    WmfBuilder& Record(uint16_t function, std::initializer_list<int32_t> words) {
        return Record(function, std::vector<uint16_t>(words.begin(), words.end()));
    }
    WmfBuilder& Record(uint16_t function, const std::vector<uint16_t>& words) {
        std::vector<uint8_t> record(6 + 2 * words.size());
        platform::StoreLE32(&record[0], uint32_t(3 + words.size()));
        platform::StoreLE16(&record[4], function);
        for (size_t i = 0; i < words.size(); ++i) platform::StoreLE16(&record[6 + 2 * i], words[i]);
        largest_ = std::max(largest_, uint32_t(3 + words.size()));
        records_.insert(records_.end(), record.begin(), record.end());
        return *this;
    }

    WmfBuilder& Window(int16_t x, int16_t y, int16_t width, int16_t height) {
        Record(0x0103, {8}); // anisotropic mapping
        Record(0x020B, {y, x});
        return Record(0x020C, {height, width});
    }
    WmfBuilder& SolidBrush(uint32_t rgb) { return Record(0x02FC, {0, int32_t(rgb & 0xFFFF), int32_t(rgb >> 16), 0}); }
    WmfBuilder& HatchBrush(uint32_t rgb, uint16_t hatch) {
        return Record(0x02FC, {2, int32_t(rgb & 0xFFFF), int32_t(rgb >> 16), hatch});
    }
    WmfBuilder& Pen(uint16_t style, int16_t width, uint32_t rgb) {
        return Record(0x02FA, {style, width, 0, int32_t(rgb & 0xFFFF), int32_t(rgb >> 16)});
    }
    // Objects are numbered in the order they were made; deleting none, each
    // new one takes the next number.
    WmfBuilder& Select(uint16_t object) { return Record(0x012D, {object}); }
    WmfBuilder& Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        return Record(0x041B, {bottom, right, top, left});
    }
    // A font `height` units high whose text runs `escapement` tenths of a degree anticlockwise.
    WmfBuilder& Font(int16_t height, std::string_view face, int16_t escapement = 0) {
        std::vector<uint16_t> words = {uint16_t(height), 0, uint16_t(escapement), 0, 400, 0, 0, 0, 0};
        AppendText(words, face, true);
        return Record(0x02FB, words);
    }
    WmfBuilder& Text(int16_t x, int16_t y, std::string_view text) {
        std::vector<uint16_t> words = {uint16_t(text.size())};
        AppendText(words, text, false);
        words.push_back(uint16_t(y));
        words.push_back(uint16_t(x));
        return Record(0x0521, words);
    }
    // A bitmap record (StretchDIBits 0x0F43 or DIBStretchBlt 0x0B41) drawing
    // the source rectangle of `dib` over the destination rectangle.
    WmfBuilder& StretchBitmap(uint16_t function, const std::vector<uint8_t>& dib, int16_t xSrc, int16_t ySrc,
                              int16_t srcWidth, int16_t srcHeight, int16_t x, int16_t y, int16_t width,
                              int16_t height) {
        std::vector<uint16_t> words = {0x0020, 0x00CC}; // copy the source
        if (function == 0x0F43) words.push_back(0);     // colours are RGB
        for (int16_t w : {srcHeight, srcWidth, ySrc, xSrc, height, width, y, x}) words.push_back(uint16_t(w));
        for (size_t i = 0; i < dib.size(); i += 2)
            words.push_back(uint16_t(dib[i] | (i + 1 < dib.size() ? dib[i + 1] << 8 : 0)));
        return Record(function, words);
    }

    // The whole file; with a placeable header of these bounds when asked.
    std::vector<uint8_t> Bytes(bool placeable = false, int16_t left = 0, int16_t top = 0, int16_t right = 0,
                               int16_t bottom = 0, uint16_t unitsPerInch = 1440) const {
        std::vector<uint8_t> out;
        if (placeable) {
            out.resize(22);
            platform::StoreLE32(&out[0], 0x9AC6CDD7);
            for (auto [at, value] : {std::pair{6, left}, {8, top}, {10, right}, {12, bottom}})
                platform::StoreLE16(&out[size_t(at)], uint16_t(value));
            platform::StoreLE16(&out[14], unitsPerInch);
            uint16_t checksum = 0;
            for (size_t i = 0; i < 20; i += 2) checksum ^= platform::LoadLE16(&out[i]);
            platform::StoreLE16(&out[20], checksum);
        }
        const size_t header = out.size();
        out.resize(header + 18);
        const uint32_t words = uint32_t(9 + records_.size() / 2 + 3);
        platform::StoreLE16(&out[header], 1);
        platform::StoreLE16(&out[header + 2], 9);
        platform::StoreLE16(&out[header + 4], 0x0300);
        platform::StoreLE32(&out[header + 6], words);
        platform::StoreLE16(&out[header + 10], 16);
        platform::StoreLE32(&out[header + 12], largest_);
        out.insert(out.end(), records_.begin(), records_.end());
        for (uint8_t b : {3, 0, 0, 0, 0, 0}) out.push_back(b); // end record
        return out;
    }

private:
    static void AppendText(std::vector<uint16_t>& words, std::string_view text, bool terminated) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        if (terminated) bytes.push_back(0);
        if (bytes.size() % 2) bytes.push_back(0);
        for (size_t i = 0; i < bytes.size(); i += 2) words.push_back(uint16_t(bytes[i] | bytes[i + 1] << 8));
    }

    std::vector<uint8_t> records_;
    uint32_t largest_ = 3;
};

// A 2 x 2 24-bit bitmap (info header, bottom row first): red and white on
// top, blue and green below.
inline std::vector<uint8_t> TwoByTwoDib() {
    std::vector<uint8_t> dib(40 + 16, 0);
    platform::StoreLE32(&dib[0], 40);
    platform::StoreLE32(&dib[4], 2);
    platform::StoreLE32(&dib[8], 2);
    platform::StoreLE16(&dib[12], 1);
    platform::StoreLE16(&dib[14], 24);
    const uint8_t rows[16] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0}; // blue, green | red, white
    std::copy(std::begin(rows), std::end(rows), dib.begin() + 40);
    return dib;
}

} // namespace metafiles
