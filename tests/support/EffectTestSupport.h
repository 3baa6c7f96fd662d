// Running one effect on a small hand-built picture and reading the result.
#pragma once

#include "editing/EffectsEngine.h"
#include "editing/PictureBox.h"
#include "editing/PixelImage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace effecttest {

using Grid = std::vector<std::vector<int>>; // rows of grey values

// A picture whose pixels have the same value in red, green and blue, and
// 0xFF in the fourth byte so that a result's 0 there is the effect's.
inline PixelImage Grey(const Grid& rows) {
    PixelImage image(int32_t(rows.front().size()), int32_t(rows.size()), 0xFF);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            for (int i = 0; i < 3; ++i) image.At(x, y)[i] = uint8_t(rows[size_t(y)][size_t(x)]);
    return image;
}

// One row of pixels given as (red, green, blue).
inline PixelImage Colours(const std::vector<std::array<int, 3>>& rgb, int32_t width) {
    PixelImage image(width, int32_t(rgb.size()) / width, 0xFF);
    for (size_t i = 0; i < rgb.size(); ++i) {
        uint8_t* p = image.At(int32_t(i % size_t(width)), int32_t(i / size_t(width)));
        p[0] = uint8_t(rgb[i][2]);
        p[1] = uint8_t(rgb[i][1]);
        p[2] = uint8_t(rgb[i][0]);
    }
    return image;
}

// Channel i (0 blue, 1 green, 2 red) of every pixel, as rows.
inline Grid Channel(const PixelImage& image, int i) {
    Grid rows(size_t(image.height), std::vector<int>(size_t(image.width)));
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) rows[size_t(y)][size_t(x)] = image.At(x, y)[i];
    return rows;
}

// An engine with a still clock, factor draws from `draws` in turn and no
// yields.
inline EngineServices QuietServices(std::vector<float> draws = {0.5f}) {
    EngineServices services = EngineServices::Defaults();
    services.counter = [] { return int64_t(0); };
    services.frequency = [] { return int64_t(1000); };
    services.uniform = [draws, next = size_t(0)]() mutable { return draws[next++ % draws.size()]; };
    return services;
}

using Effect = std::function<int32_t(EffectsEngine&, PictureBox&, PictureBox&)>;

// The destination's image after the effect ran on `picture`.
inline PixelImage RunEffect(const PixelImage& picture, const Effect& effect,
                            EngineServices services = QuietServices()) {
    EffectsEngine engine(std::move(services));
    PictureBox source(1, 1);
    source.AutoSize(true);
    source.Picture(picture);
    PictureBox destination(40, 30, 0x123456);
    effect(engine, source, destination);
    return destination.Image();
}

// Every channel of the result, when the picture is grey and the effect
// treats the channels alike.
inline Grid RunGrey(const Grid& rows, const Effect& effect, EngineServices services = QuietServices()) {
    const PixelImage out = RunEffect(Grey(rows), effect, std::move(services));
    const Grid blue = Channel(out, 0);
    if (Channel(out, 1) != blue || Channel(out, 2) != blue) return {{-1}};
    return blue;
}

} // namespace effecttest
