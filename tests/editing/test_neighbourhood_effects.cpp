// Neighbourhood and drawing effects against values worked out by hand from
// their rules: scan-order state across row ends, neighbours beyond the
// picture, overlapping blocks.
#include "image/ImageError.h"
#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

using namespace effecttest;

namespace {

using E = EffectsEngine;
using B = PictureBox;

// The first row is copied unchanged. Every later pixel of Blur becomes the average of itself and
// the previous pixel in scan order, with halves rounded to even. For example, 30 after 20 gives
// 25, 255 after 0 gives 127.5 and so 128, and 254 after 255 gives 254. Each case is run on a grey
// picture and compared with the whole expected grid.
TEST(NeighbourhoodEffects, Goldens) {
    const int16_t depth80 = 80;
    const int16_t depth140 = 140;
    const struct {
        const char* name;
        Effect effect;
        Grid picture;
        Grid expected;
    } cases[] = {
        // A column: each row's pixel follows the last pixel of the row above.
        {"Blur pairs",
         [](E& e, B& s, B& d) { return e.Blur(s, d); },
         {{7}, {1}, {2}, {3}, {0}, {255}, {254}, {255}},
         {{7}, {4}, {2}, {2}, {2}, {128}, {254}, {254}}},
        {"Blur across a row end",
         [](E& e, B& s, B& d) { return e.Blur(s, d); },
         {{10, 20}, {30, 40}, {0, 255}},
         {{10, 20}, {25, 35}, {20, 128}}},
        {"BlurPlus column",
         [](E& e, B& s, B& d) { return e.BlurPlus(s, d); },
         {{5}, {10}, {20}, {30}, {0}, {0}, {2}},
         {{5}, {6}, {10}, {18}, {18}, {15}, {0}}},
        {"BlurPlus across a row end",
         [](E& e, B& s, B& d) { return e.BlurPlus(s, d); },
         {{100, 200}, {0, 0}},
         {{100, 200}, {150, 100}}},
        {"Silk",
         [](E& e, B& s, B& d) { return e.Silk(s, d); },
         {{10, 16, 181, 255, 255}, {51, 50, 1, 255, 1}},
         {{245, 229, 255, 255, 255}, {255, 0, 250, 230, 230}}},
        {"Silk on white", [](E& e, B& s, B& d) { return e.Silk(s, d); }, {{255, 255}, {255, 255}}, {{0, 0}, {0, 0}}},
        {"Silhouette",
         [](E& e, B& s, B& d) { return e.Silhouette(s, d); },
         {{100, 100}, {200, 0}},
         {{25, 19}, {70, 0}}},
        {"Flatten 5 rows",
         [](E& e, B& s, B& d) { return e.Flatten(s, d); },
         {{10}, {50}, {20}, {40}, {200}},
         {{0}, {25}, {0}, {38}, {0}}},
        {"Flatten 7 rows",
         [](E& e, B& s, B& d) { return e.Flatten(s, d); },
         {{9}, {4}, {3}, {1}, {0}, {2}, {8}},
         {{0}, {8}, {8}, {0}, {0}, {10}, {0}}},
        {"Flatten 4 rows",
         [](E& e, B& s, B& d) { return e.Flatten(s, d); },
         {{9, 1}, {4, 2}, {3, 3}, {1, 4}},
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"Flatten2",
         [](E& e, B& s, B& d) { return e.Flatten2(s, d); },
         {{10, 20, 30}, {13, 50, 90}},
         {{120, 135, 130}, {138, 120, 100}}},
        {"Flatten2 1x1", [](E& e, B& s, B& d) { return e.Flatten2(s, d); }, {{7}}, {{104}}},
        {"Flatten2 halves",
         [](E& e, B& s, B& d) { return e.Flatten2(s, d); },
         {{1, 252, 0}, {1, 0, 255}},
         {{100, 102, 228}, {227, 228, 100}}},
        {"Emboss 80", [&](E& e, B& s, B& d) { return e.Emboss(s, d, depth80); }, {{0, 9}, {9, 255}}, {{0, 0}, {0, 80}}},
        {"Emboss 140",
         [&](E& e, B& s, B& d) { return e.Emboss(s, d, depth140); },
         {{200, 100}, {50, 60}},
         {{0, 100}, {150, 140}}},
        {"Emboss 1x1", [&](E& e, B& s, B& d) { return e.Emboss(s, d, depth80); }, {{7}}, {{73}}},
        {"Pixelate 3x3",
         [](E& e, B& s, B& d) { return e.Pixelate(s, d); },
         {{10, 20, 30}, {40, 50, 60}, {70, 80, 91}},
         {{10, 25, 30}, {55, 70, 76}, {70, 86, 91}}},
        {"Pixelate odd last row and column",
         [](E& e, B& s, B& d) { return e.Pixelate(s, d); },
         {{10, 20}, {30, 41}},
         {{10, 15}, {20, 26}}},
    };
    // RunGrey runs the effect on the grey grid and returns the result as a grid of the same shape.
    for (const auto& c : cases) EXPECT_EQ(RunGrey(c.picture, c.effect), c.expected) << c.name;
}

TEST(NeighbourhoodEffects, EmbossKeepsItsDifferenceWhenItOverflows) {
    // With depth -32768 the difference overflows wherever c >= n: v keeps
    // the previous pixel's value (0 at first).
    const int16_t depth = -32768;
    // The single row 5, 0, 0 comes out all zero, with v never set from an overflowed difference.
    EXPECT_EQ(RunGrey({{5, 0, 0}}, [&](E& e, B& s, B& d) { return e.Emboss(s, d, depth); }), (Grid{{0, 0, 0}}));
}

TEST(Pointillism, DrawsDotsEveryTwoRadiiOverTheBoxOwnArea) {
    // Dots are centred every two radii, at 2 and 6 on each axis, and each takes the source colour
    // at its centre. A radius of 2 reaches two pixels left and two up, over the earlier dot. The 1
    // x 1 blank picture fills the top-left pixel, and pixels no dot reaches, such as (4, 4) and
    // (8, 0), keep the white background. Point takes units of 15 per pixel, so each pixel
    // coordinate is multiplied by 15.
    PictureBox source(9, 9, 0x000000);
    PixelImage picture(9, 9);
    const std::pair<int32_t, int32_t> centres[] = {{2, 2}, {6, 2}, {2, 6}, {6, 6}};
    for (const auto& [x, y] : centres) picture.SetColour(x, y, uint32_t(0x100000 * x + 0x10 * y + 1));
    source.Picture(picture);
    PictureBox destination(9, 9, 0xFFFFFF);
    destination.Picture(PixelImage(9, 9)); // dropped by the effect
    EffectsEngine engine(QuietServices());
    const int16_t r = 2;
    engine.Pointillism(source, destination, r, PixelImage::Filled(1, 1, 0x00AA00));

    // Unlike the array effects, Pointillism leaves the destination's pixel size as it was.
    EXPECT_EQ(destination.WidthPixels(), 9) << "the box is not resized";
    for (const auto& [x, y] : centres) {
        const int32_t colour = int32_t(0x100000 * x + 0x10 * y + 1);
        EXPECT_EQ(destination.Point(x * 15, y * 15), colour);
        EXPECT_EQ(destination.Point((x - 2) * 15, y * 15), colour) << "radius 2, drawn over the earlier dot";
        EXPECT_EQ(destination.Point(x * 15, (y - 2) * 15), colour);
    }
    EXPECT_EQ(destination.Point(0, 0), 0x00AA00) << "the blank picture at the top left";
    EXPECT_EQ(destination.Point(4 * 15, 4 * 15), 0xFFFFFF) << "between four dots";
    EXPECT_EQ(destination.Point(8 * 15, 0), 0xFFFFFF);
}

TEST(Pointillism, RefusesARadiusThatCannotAdvance) {
    // A radius of 0 or below can't advance the dots and raises error 5. A radius of 16384 raises
    // Overflow, since two radii make 32768, just beyond the int16 range.
    const struct {
        int16_t r;
        int32_t error;
    } cases[] = {{0, 5}, {-1, 5}, {-32768, 5}, {16384, ImageError::Overflow}};
    for (const auto& c : cases) {
        PictureBox source(9, 9);
        PictureBox destination(9, 9);
        EffectsEngine engine(QuietServices());
        try {
            engine.Pointillism(source, destination, c.r, PixelImage(1, 1));
            ADD_FAILURE() << c.r << " was accepted";
        } catch (const ImageError& error) {
            EXPECT_EQ(error.number(), c.error) << c.r;
        }
    }
}

} // namespace
