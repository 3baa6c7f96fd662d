// The PNG writer's row filters and compression: one filter for the whole
// image or the best one row by row, all rows compressed by one zlib call into
// a single IDAT chunk.
#include "cPNGwriter_SaveState.h"

#include <cstdlib>
#include <cstring>

namespace {

namespace FilterTypes {
constexpr uint8_t None = 0;
constexpr uint8_t Sub = 1;
constexpr uint8_t Up = 2;
constexpr uint8_t Average = 3;
constexpr uint8_t Paeth = 4;
} // namespace FilterTypes

// One row of the picture and the row above it (null for the top row), with
// the filter's prediction for each byte.
struct RowPair {
    const uint8_t* row;
    const uint8_t* above;
    size_t length;
    size_t bpp;

    int Left(size_t x) const { return x >= bpp ? row[x - bpp] : 0; }
    int Up(size_t x) const { return above ? above[x] : 0; }
    int UpperLeft(size_t x) const { return above && x >= bpp ? above[x - bpp] : 0; }

    int Predict(uint8_t type, size_t x) const {
        switch (type) {
        case FilterTypes::Sub: return Left(x);
        case FilterTypes::Up: return Up(x);
        case FilterTypes::Average: return (Left(x) + Up(x)) / 2;
        case FilterTypes::Paeth:
            return cPNGwriter::PaethPredictor(int16_t(Left(x)), int16_t(Up(x)), int16_t(UpperLeft(x)));
        default: return 0;
        }
    }
};

// The sum of absolute differences the filter leaves, or nothing once it
// passes `best`.
bool ScoreRow(const RowPair& pair, uint8_t type, int64_t& best) {
    int64_t sum = 0;
    for (size_t x = 0; x < pair.length; ++x) {
        sum += std::abs(int(pair.row[x]) - pair.Predict(type, x));
        if (sum > best) return false;
    }
    best = sum == 0 ? 1 : sum;
    return true;
}

void FilterRow(const RowPair& pair, uint8_t type, uint8_t* out) {
    switch (type) {
    case FilterTypes::None: std::memcpy(out, pair.row, pair.length); return;
    case FilterTypes::Up:
        for (size_t x = 0; x < pair.length; ++x) out[x] = uint8_t(pair.row[x] - pair.Up(x));
        return;
    case FilterTypes::Sub:
        for (size_t x = 0; x < pair.length; ++x) out[x] = uint8_t(pair.row[x] - pair.Left(x));
        return;
    default:
        for (size_t x = 0; x < pair.length; ++x) out[x] = uint8_t(pair.row[x] - pair.Predict(type, x));
    }
}

} // namespace

int16_t cPNGwriter::PaethPredictor(int16_t left, int16_t up, int16_t upperLeft) {
    const int p = left + up - upperLeft;
    const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upperLeft);
    if (pa <= pb && pa <= pc) return left;
    if (pb <= pc) return up;
    return upperLeft;
}

bool cPNGwriter::FilterAndCompress(SaveState& save) const {
    int32_t choice = filterChoice_ < PngFilterChoices::Default || filterChoice_ > PngFilterChoices::Adaptive
                         ? PngFilterChoices::Default
                         : filterChoice_;
    const bool trueColour = save.colourType == PngColourTypes::Rgb || save.colourType == PngColourTypes::Rgba;
    if (choice == PngFilterChoices::Default) choice = trueColour ? PngFilterChoices::Paeth : PngFilterChoices::None;
    size_t bpp = 1, rowLength = size_t(save.width), stride = size_t(save.width);
    if (save.colourType == PngColourTypes::Rgb) {
        bpp = 3;
        rowLength = 3 * size_t(save.width);
        stride = size_t(modParsers::ByteAlignOnDword(24, save.width));
    } else if (save.colourType == PngColourTypes::Rgba) {
        bpp = 4;
        rowLength = stride = 4 * size_t(save.width);
    }

    const size_t height = size_t(save.height);
    std::vector<uint8_t> filtered(height * (rowLength + 1));
    for (size_t i = 0; i < height; ++i) {
        // The pixel rows run bottom-up; the file starts with the top row.
        const size_t source = height - 1 - i;
        const RowPair pair{save.rows.data() + source * stride,
                           i == 0 ? nullptr : save.rows.data() + (source + 1) * stride, rowLength, bpp};
        uint8_t* out = filtered.data() + i * (rowLength + 1);
        uint8_t type = uint8_t(choice - 1);
        if (choice == PngFilterChoices::Adaptive) {
            type = FilterTypes::None;
            int64_t best = int64_t(rowLength) * 254;
            for (uint8_t candidate = FilterTypes::None; candidate <= FilterTypes::Paeth; ++candidate) {
                // Filters that look upwards have nothing to gain on the top row.
                if (i == 0 && candidate >= FilterTypes::Up) break;
                if (ScoreRow(pair, candidate, best)) type = candidate;
            }
        }
        out[0] = type;
        FilterRow(pair, type, out + 1);
    }
    save.rows.clear();
    save.rows.shrink_to_fit();

    std::vector<uint8_t> compressed(CompressionBound(filtered.size()));
    size_t written = 0;
    if (!save.zlib.Compress(compressed, written, filtered)) return false;
    return WriteChunk(save, "IDAT", std::span<const uint8_t>(compressed).first(written));
}
