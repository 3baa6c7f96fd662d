// The effects engine: turns the picture of a source box into a processed
// image drawn into a destination box and returns how long the pixel work
// took in milliseconds. It keeps one set of pixel state between effects;
// only one effect may run at a time.
//
// Channel arithmetic is that of 16-bit signed integers; real values become
// integers rounded half to even. A result a channel cannot hold is an
// overflow error (ImageError 6) raised to the caller, except in the
// error-tolerant effects, where each effect handles the case in its own way.
// A source box without a picture raises ImageError 9 from the plain effects;
// the error-tolerant ones return 0 and draw nothing.
#pragma once

#include "editing/EngineServices.h"
#include "editing/PictureBox.h"
#include "editing/PixelImage.h"

#include <cstdint>
#include <functional>

class EffectsEngine {
public:
    explicit EffectsEngine(EngineServices services = EngineServices::Defaults());

    int32_t MillisecondCounter() const;
    // A whole number 1..n, one draw from a freshly seeded generator.
    double RandomInt(double n) const;
    static void SplitRGB(int32_t colour, int16_t& red, int16_t& green, int16_t& blue);

    // Point colour effects.
    int32_t GrayScale(PictureBox& source, PictureBox& destination);
    int32_t Negative(PictureBox& source, PictureBox& destination);
    int32_t Incoherence(PictureBox& source, PictureBox& destination);
    int32_t Lighten(PictureBox& source, PictureBox& destination, const int32_t& n);
    int32_t Darken(PictureBox& source, PictureBox& destination, const int32_t& n);
    int32_t Glow(PictureBox& source, PictureBox& destination, const float& f);
    int32_t VividSilk(PictureBox& source, PictureBox& destination);
    int32_t VividNegation(PictureBox& source, PictureBox& destination);
    int32_t NeonNegation(PictureBox& source, PictureBox& destination, const int32_t& n);
    int32_t RemoveRed(PictureBox& source, PictureBox& destination);
    int32_t RemoveGreen(PictureBox& source, PictureBox& destination);
    int32_t RemoveBlue(PictureBox& source, PictureBox& destination);
    int32_t Warped(PictureBox& source, PictureBox& destination);
    int32_t AdjustRed(PictureBox& source, PictureBox& destination, const int16_t& n);
    int32_t AdjustGreen(PictureBox& source, PictureBox& destination, const int16_t& n);
    int32_t AdjustBlue(PictureBox& source, PictureBox& destination, const int16_t& n);
    int32_t AdjustRGB(PictureBox& source, PictureBox& destination, const int16_t& dR, const int16_t& dG,
                      const int16_t& dB);

    // Neighbourhood and drawing effects.
    int32_t Blur(PictureBox& source, PictureBox& destination);
    int32_t BlurPlus(PictureBox& source, PictureBox& destination);
    int32_t Silk(PictureBox& source, PictureBox& destination);
    int32_t Silhouette(PictureBox& source, PictureBox& destination);
    int32_t Flatten(PictureBox& source, PictureBox& destination);
    int32_t Flatten2(PictureBox& source, PictureBox& destination);
    int32_t Emboss(PictureBox& source, PictureBox& destination, const int16_t& depth);
    int32_t Pixelate(PictureBox& source, PictureBox& destination);
    // Dots of radius r pixels every 2r pixels; `blank` is the small blank
    // picture the destination shows under the dots. r must be 1 or more.
    int32_t Pointillism(PictureBox& source, PictureBox& destination, const int16_t& r, const PixelImage& blank);

    // The last effect's arrays and size (kept until the next effect).
    const PixelImage& SourceArray() const { return source_; }
    const PixelImage& OutputArray() const { return output_; }

private:
    // One channel's result for every channel value, or kRaise where the
    // channel cannot hold it (an overflow error), or kKeep where an
    // error-tolerant effect keeps the previous pixel's result.
    struct ChannelTable;

    void BeginEffect(PictureBox& source, PictureBox& destination);
    // The error-tolerant set-up: false (and nothing to do) without a picture.
    bool BeginTolerantEffect(PictureBox& source, PictureBox& destination);
    int32_t EndEffect(PictureBox& destination);
    void BeginTiming(PictureBox& destination);
    int32_t EndTiming() const;

    enum class Cadence { Never, EveryPixel, EveryRow };
    void MapChannels(const ChannelTable& red, const ChannelTable& green, const ChannelTable& blue, Cadence cadence);
    void MapChannelsKeepingOnSkip(const ChannelTable& red, const ChannelTable& green, const ChannelTable& blue,
                                  int16_t first, Cadence cadence);
    void DiagonalDifference(int16_t depth, bool emboss);

    // Walks the source's pixels in scan order and has `step(y, in, out)`
    // fill the output pixel at the same place from the source pixel. With a
    // cadence other than Never, the engine yields as each row ends.
    template <class Step>
    void ScanPixels(Cadence cadence, Step&& step) {
        TimedYield yield(services_);
        for (int32_t y = 0; y < height_; ++y) {
            const uint8_t* in = source_.At(0, y);
            uint8_t* out = output_.At(0, y);
            for (size_t at = 0; at < size_t(width_) * 4; at += 4) step(y, in + at, out + at);
            if (cadence != Cadence::Never) yield.Step(width_);
        }
    }

    // Runs `rows(first, end)` over every row, in bands on several threads, a
    // chunk of rows at a time. Between chunks, on this thread, the chunk's
    // rows count toward the yield as the rows of a plain scan do.
    void ForEachRowInBands(Cadence cadence, const std::function<void(int32_t first, int32_t end)>& rows);

    // ScanPixels for a step that reads nothing but its own source pixel, so
    // that rows can be done in any order and at the same time.
    template <class Step>
    void MapPixels(Cadence cadence, Step&& step) {
        ForEachRowInBands(cadence, [&](int32_t first, int32_t end) {
            for (int32_t y = first; y < end; ++y) {
                const uint8_t* in = source_.At(0, y);
                uint8_t* out = output_.At(0, y);
                for (size_t at = 0; at < size_t(width_) * 4; at += 4) step(in + at, out + at);
            }
        });
    }

    // The same channel by channel: `step(y, channel, value)` gives the blue,
    // green and red results; the output's alpha keeps the 0 BeginEffect gave it.
    template <class Step>
    void ScanChannels(Cadence cadence, Step&& step) {
        ScanPixels(cadence, [&](int32_t y, const uint8_t* in, uint8_t* out) {
            for (int i = 0; i < 3; ++i) out[i] = step(y, i, int(in[i]));
        });
    }

    EngineServices services_;
    PixelImage source_;
    PixelImage output_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t startTime_ = 0;
    double frequency_ = 0;
};
