// Effects whose output pixel depends on the source pixel at the same place.
#include "editing/EffectsEngine.h"

#include "editing/ChannelMath.h"
#include "image/ImageError.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using channel::Clamp;
using channel::Fit16;
using channel::kKeep;
using channel::kRaise;
using channel::MakeTable;
using channel::Round16;
using channel::Table;
using Result = std::optional<int16_t>;

// A Table that can also be searched for a sentinel entry; the converting constructor lets the
// Tables built below be passed straight to MapChannels and MapChannelsKeepingOnSkip.
struct EffectsEngine::ChannelTable : Table {
    ChannelTable(const Table& table) : Table(table) {}
    bool Has(int16_t entry) const { return std::find(begin(), end(), entry) != end(); }
};

namespace {

[[noreturn]] void RaiseOverflow() { throw ImageError(ImageError::Overflow, "Overflow"); }

} // namespace

// Maps each pixel through one table per channel, with pixel bytes stored blue, green, red and then
// a fourth byte written as 0. Only Never differs from the other cadences here: EveryPixel and
// EveryRow both yield once per row through Step(width_).
void EffectsEngine::MapChannels(const ChannelTable& red, const ChannelTable& green, const ChannelTable& blue,
                                Cadence cadence) {
    const auto mapRow = [&](int32_t y) {
        const uint8_t* in = source_.At(0, y);
        uint8_t* out = output_.At(0, y);
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t* s = in + size_t(x) * 4;
            uint8_t* d = out + size_t(x) * 4;
            d[0] = uint8_t(blue[s[0]]);
            d[1] = uint8_t(green[s[1]]);
            d[2] = uint8_t(red[s[2]]);
            d[3] = 0;
        }
    };
    // Decided once per call from the whole tables, so one kRaise entry in any channel sends every
    // row down the slower serial path, even if no pixel ever uses that entry.
    const bool checked = red.Has(kRaise) || green.Has(kRaise) || blue.Has(kRaise);
    if (!checked) {
        ForEachRowInBands(cadence, [&](int32_t first, int32_t end) {
            for (int32_t y = first; y < end; ++y) mapRow(y);
        });
        return;
    }
    // A value the channel cannot hold stops the effect at its row, with the
    // rows before it done: one row after the other.
    TimedYield yield(services_);
    // A row is checked in full before mapRow touches it, so the row that raises is left unwritten;
    // the exception also leaves the calling effect before its EndEffect.
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* in = source_.At(0, y);
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t* s = in + size_t(x) * 4;
            if (blue[s[0]] == kRaise || green[s[1]] == kRaise || red[s[2]] == kRaise) RaiseOverflow();
        }
        mapRow(y);
        if (cadence != Cadence::Never) yield.Step(width_);
    }
}

// For the error-tolerant effects: a channel whose computation fails takes
// the result that channel got at the previous pixel in scan order, across
// row ends, or `first` before any.
void EffectsEngine::MapChannelsKeepingOnSkip(const ChannelTable& red, const ChannelTable& green,
                                             const ChannelTable& blue, int16_t first, Cadence cadence) {
    // In the byte order of a pixel, so tables[i] maps byte i.
    const ChannelTable* tables[3] = {&blue, &green, &red};
    using Results = std::array<int16_t, 3>;
    // What each row leaves for the next: the result of its last pixel whose
    // computation did not fail, channel by channel (kKeep for none).
    std::vector<Results> rowLast(size_t(height_), Results{kKeep, kKeep, kKeep});
    // First pass, rows in parallel: each channel of a row is scanned right to left to find its
    // last non-kKeep result, which is all that later rows need from it.
    platform::ForEachRowBand(height_, width_, [&](int64_t firstRow, int64_t endRow) {
        for (int64_t y = firstRow; y < endRow; ++y) {
            const uint8_t* in = source_.At(0, int32_t(y));
            for (int i = 0; i < 3; ++i) {
                for (int32_t x = width_; x-- > 0;) {
                    const int16_t value = (*tables[i])[in[size_t(x) * 4 + size_t(i)]];
                    if (value == kKeep) continue;
                    rowLast[size_t(y)][size_t(i)] = value;
                    break;
                }
            }
        }
    });
    // So each row starts from what the scan before it would have left.
    std::vector<Results> rowStart(size_t(height_), Results{first, first, first});
    // Serial pass: a row with no result in a channel passes its own start value on. With first =
    // 255 and one column whose blue entries are kKeep, 40, kKeep, rowLast is kKeep, 40, kKeep,
    // rowStart is 255, 255, 40, and the output is 255, 40, 40, as a plain scan gives.
    for (size_t y = 1; y < rowStart.size(); ++y)
        for (size_t i = 0; i < 3; ++i)
            rowStart[y][i] = rowLast[y - 1][i] != kKeep ? rowLast[y - 1][i] : rowStart[y - 1][i];
    // Each row replays its pixels from its start value, so the bands produce the same bytes as one
    // sequential scan.
    ForEachRowInBands(cadence, [&](int32_t firstRow, int32_t endRow) {
        for (int32_t y = firstRow; y < endRow; ++y) {
            Results previous = rowStart[size_t(y)];
            const uint8_t* in = source_.At(0, y);
            uint8_t* out = output_.At(0, y);
            for (size_t at = 0; at < size_t(width_) * 4; at += 4) {
                for (size_t i = 0; i < 3; ++i) {
                    const int16_t value = (*tables[i])[in[at + i]];
                    if (value != kKeep) previous[i] = value;
                    out[at + i] = uint8_t(previous[i]);
                }
            }
        }
    });
}

int32_t EffectsEngine::GrayScale(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    // Indexed by the channel sum, 0 to 765 for three bytes of at most 255. Each entry is the sum
    // over 3 rounded by Round16: (10, 20, 31) sums to 61 and gives 20 in all three channels.
    std::array<uint8_t, 766> grey{};
    for (int sum = 0; sum < 766; ++sum) grey[size_t(sum)] = uint8_t(*Round16(sum / 3.0));
    MapPixels(Cadence::EveryRow, [&](const uint8_t* s, uint8_t* d) {
        d[0] = d[1] = d[2] = grey[size_t(s[0] + s[1] + s[2])];
        d[3] = 0;
    });
    return EndEffect(destination);
}

int32_t EffectsEngine::Negative(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    // Each channel is reversed: 0 becomes 255 and 200 becomes 55.
    const Table negative = MakeTable([](int16_t c) { return Result(int16_t(255 - c)); });
    MapChannels(negative, negative, negative, Cadence::EveryPixel);
    return EndEffect(destination);
}

int32_t EffectsEngine::Incoherence(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    // Only the red and blue bytes trade places; green is copied.
    MapPixels(Cadence::EveryRow, [](const uint8_t* s, uint8_t* d) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = 0;
    });
    return EndEffect(destination);
}

int32_t EffectsEngine::Lighten(PictureBox& source, PictureBox& destination, const int32_t& n) {
    BeginEffect(source, destination);
    // Sums above 255 are capped: c = 240 with n = 30 gives 270, written as 255. A sum that Fit16
    // rejects gives an empty result.
    const Table lighter = MakeTable([n](int16_t c) -> Result {
        const Result v = Fit16(int64_t(c) + n);
        if (!v) return std::nullopt;
        return *v > 255 ? int16_t(255) : *v;
    });
    MapChannels(lighter, lighter, lighter, Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::Darken(PictureBox& source, PictureBox& destination, const int32_t& n) {
    BeginEffect(source, destination);
    // Differences below 0 are floored: c = 20 with n = 50 gives -30, written as 0.
    const Table darker = MakeTable([n](int16_t c) -> Result {
        const Result v = Fit16(int64_t(c) - n);
        if (!v) return std::nullopt;
        return *v < 0 ? int16_t(0) : *v;
    });
    MapChannels(darker, darker, darker, Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::Glow(PictureBox& source, PictureBox& destination, const float& f) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    // A zero channel (division by zero) and a result beyond 16 bits skip the
    // computation: the channel keeps the previous pixel's clamped result.
    const double factor = f;
    // Passing kKeep marks the entries with no result, which MapChannelsKeepingOnSkip then skips.
    // With f = 1, c = 51 gives 765 / 51 = 15, c = 3 gives 255, and c = 1 gives 765, clamped to
    // 255.
    const Table glow = MakeTable(
        [factor](int16_t c) -> Result {
            if (c == 0) return std::nullopt;
            const Result v = Round16(std::abs(765.0 / c) * factor);
            return v ? Result(Clamp(*v)) : std::nullopt;
        },
        kKeep);
    // Until some pixel gives a result, a skipped channel writes 0.
    MapChannelsKeepingOnSkip(glow, glow, glow, 0, Cadence::EveryRow);
    return EndEffect(destination);
}

int32_t EffectsEngine::VividSilk(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    // For c = 100, 255 - 300 = -45, doubled to 90 and times 0.6 gives 54; c = 0 gives 306 and c =
    // 255 gives 612, both clamped to 255.
    const Table silk = MakeTable([](int16_t c) { return Result(Clamp(*Round16(std::abs(2 * (255 - 3 * c)) * 0.6))); });
    MapChannels(silk, silk, silk, Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::VividNegation(PictureBox& source, PictureBox& destination) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    // No step can fail on channel values, so nothing is ever skipped here.
    const Table vivid =
        MakeTable([](int16_t c) { return Result(int16_t(255 - Clamp(*Round16(std::abs(3 * c / 1.2))))); });
    // For c = 40, 3 x 40 / 1.2 = 100 and the output is 155; from c = 102 on the rounded value
    // reaches 255 and the output is 0.
    MapChannels(vivid, vivid, vivid, Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::NeonNegation(PictureBox& source, PictureBox& destination, const int32_t& n) {
    if (!BeginTolerantEffect(source, destination)) return 0;
    // Amounts far from the channel range overflow the 32-bit difference or
    // the 16-bit rounding; that step is skipped and the channel keeps the
    // previous pixel's result (255 before the first, from v = 0).
    const Table neon = MakeTable(
        [n](int16_t c) -> Result {
            // Worked in 64 bits so the range test sees the true difference. With n = 300, c = 50
            // gives 150, times 1.2 is 180, output 75; c = 100 gives 0 and output 255.
            const int64_t difference = int64_t(n) - 3 * c;
            if (difference < INT32_MIN || difference > INT32_MAX) return std::nullopt;
            const Result v = Round16(std::abs(double(difference) * 1.2));
            return v ? Result(int16_t(255 - Clamp(*v))) : std::nullopt;
        },
        kKeep);
    MapChannelsKeepingOnSkip(neon, neon, neon, 255, Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::RemoveRed(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    // The arguments run red, green, blue, the reverse of the byte order inside a pixel.
    MapChannels(channel::Constant(0), channel::Identity(), channel::Identity(), Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::RemoveGreen(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    MapChannels(channel::Identity(), channel::Constant(0), channel::Identity(), Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::RemoveBlue(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    MapChannels(channel::Identity(), channel::Identity(), channel::Constant(0), Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::Warped(PictureBox& source, PictureBox& destination) {
    BeginEffect(source, destination);
    // One factor per pixel for all three channels; a table per factor.
    std::array<Table, 10> byFactor{};
    // Factor k scales a channel by k / 2 before clamping: c = 100 gives 150 at k = 3, and 350,
    // clamped to 255, at k = 7.
    for (int16_t k = 0; k < 10; ++k)
        byFactor[size_t(k)] = MakeTable([k](int16_t c) { return Result(Clamp(*Round16(c * k / 2.0))); });
    TimedYield yield(services_);
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* in = source_.At(0, y);
        uint8_t* out = output_.At(0, y);
        for (int32_t x = 0; x < width_; ++x) {
            // One draw per pixel, so all three channels share a factor. For a draw r in [0, 1),
            // floor(9r + 1) lies in 1 to 9; a factor outside the prebuilt 0 to 9 is computed
            // directly below.
            const Result k = Round16(RandomInt(9));
            if (!k) RaiseOverflow();
            const uint8_t* s = in + size_t(x) * 4;
            uint8_t* d = out + size_t(x) * 4;
            if (*k >= 0 && *k < 10) {
                const Table& table = byFactor[size_t(*k)];
                for (int i = 0; i < 3; ++i) d[i] = uint8_t(table[s[i]]);
            } else {
                for (int i = 0; i < 3; ++i) {
                    const Result v = Round16(s[i] * double(*k) / 2.0);
                    if (!v) RaiseOverflow();
                    d[i] = uint8_t(Clamp(*v));
                }
            }
            d[3] = 0;
        }
        yield.Step(width_);
    }
    return EndEffect(destination);
}

namespace {

// Shared by the Adjust effects: c + n clamped to 0 to 255, so n = -40 with c = 25 gives 0 and n =
// 40 with c = 230 gives 255.
Table AddClamped(int16_t n) {
    return MakeTable([n](int16_t c) -> Result {
        const Result v = Fit16(int64_t(c) + n);
        return v ? Result(Clamp(*v)) : std::nullopt;
    });
}

} // namespace

int32_t EffectsEngine::AdjustRed(PictureBox& source, PictureBox& destination, const int16_t& n) {
    BeginEffect(source, destination);
    MapChannels(AddClamped(n), channel::Identity(), channel::Identity(), Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::AdjustGreen(PictureBox& source, PictureBox& destination, const int16_t& n) {
    BeginEffect(source, destination);
    MapChannels(channel::Identity(), AddClamped(n), channel::Identity(), Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::AdjustBlue(PictureBox& source, PictureBox& destination, const int16_t& n) {
    BeginEffect(source, destination);
    MapChannels(channel::Identity(), channel::Identity(), AddClamped(n), Cadence::Never);
    return EndEffect(destination);
}

int32_t EffectsEngine::AdjustRGB(PictureBox& source, PictureBox& destination, const int16_t& dR, const int16_t& dG,
                                 const int16_t& dB) {
    BeginEffect(source, destination);
    // Each channel gets its own offset table.
    MapChannels(AddClamped(dR), AddClamped(dG), AddClamped(dB), Cadence::Never);
    return EndEffect(destination);
}
