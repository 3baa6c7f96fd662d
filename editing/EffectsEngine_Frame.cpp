// The frame every effect shares: set-up, finish, timing and small helpers.
#include "editing/EffectsEngine.h"

#include "image/ImageError.h"
#include "platform/parallel_rows.h"

#include <algorithm>
#include <climits>
#include <cmath>

EffectsEngine::EffectsEngine(EngineServices services) : services_(std::move(services)) {}

// Milliseconds since the counter's origin. The count wraps around in 32 bits
// rather than overflowing, so differences of two readings stay right.
int32_t EffectsEngine::MillisecondCounter() const {
    if (!(frequency_ > 0)) return 0;
    const double ms = std::nearbyint(double(services_.counter()) * 1000.0 / frequency_);
    const double wrapped = std::fmod(ms, 4294967296.0);
    return int32_t(uint32_t(int64_t(wrapped)));
}

double EffectsEngine::RandomInt(double n) const {
    const float r = services_.uniform();
    return std::floor(n * double(r) + 1.0);
}

void EffectsEngine::SplitRGB(int32_t colour, int16_t& red, int16_t& green, int16_t& blue) {
    red = int16_t(colour % 256);
    green = int16_t((colour / 256) % 256);
    blue = int16_t(colour / 65536);
}

void EffectsEngine::BeginEffect(PictureBox& source, PictureBox& destination) {
    frequency_ = double(services_.frequency());
    if (source.Picture()) {
        CopyPixels(source_, *source.Picture()); // into the memory the last effect used
    } else {
        source_.Reset(0, 0);
    }
    destination.Picture(std::nullopt);
    if (source_.empty()) {
        source_.Reset(0, 0);
        throw ImageError(ImageError::SubscriptOutOfRange, "Subscript out of range");
    }
    width_ = source_.width;
    height_ = source_.height;
    destination.Width(double(int64_t(width_) * PictureBox::kTwipsPerPixel));
    destination.Height(double(int64_t(height_) * PictureBox::kTwipsPerPixel));
    output_.Reset(width_, height_);
    startTime_ = MillisecondCounter();
}

bool EffectsEngine::BeginTolerantEffect(PictureBox& source, PictureBox& destination) {
    try {
        BeginEffect(source, destination);
        return true;
    } catch (const ImageError& error) {
        if (error.number() != ImageError::SubscriptOutOfRange) throw;
        return false;
    }
}

int32_t EffectsEngine::EndEffect(PictureBox& destination) {
    const auto elapsed = int32_t(uint32_t(MillisecondCounter()) - uint32_t(startTime_));
    DrawAt(destination.ImageForDrawing(), output_, 0, 0);
    return elapsed;
}

void EffectsEngine::BeginTiming(PictureBox& destination) {
    frequency_ = double(services_.frequency());
    destination.Picture(std::nullopt);
    startTime_ = MillisecondCounter();
}

void EffectsEngine::ForEachRowInBands(Cadence cadence, const std::function<void(int32_t first, int32_t end)>& rows) {
    // A chunk is about a megapixel: long enough for the helpers to pay,
    // short enough that window events wait no longer than with a plain scan.
    constexpr int64_t kChunkPixels = 1 << 20;
    const int32_t chunkRows = int32_t(std::clamp<int64_t>(kChunkPixels / std::max(width_, 1), 1, INT32_MAX));
    TimedYield yield(services_);
    for (int32_t first = 0, end = 0; first < height_; first = end) {
        end = first + std::min(chunkRows, height_ - first);
        platform::ForEachRowBand(end - first, width_,
                                 [&](int64_t from, int64_t to) { rows(first + int32_t(from), first + int32_t(to)); });
        if (cadence == Cadence::Never) continue;
        for (int32_t y = first; y < end; ++y) yield.Step(width_);
    }
}

int32_t EffectsEngine::EndTiming() const { return int32_t(uint32_t(MillisecondCounter()) - uint32_t(startTime_)); }
