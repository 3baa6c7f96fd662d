// Point colour effects against values worked out by hand from their rules.
#include "image/ImageError.h"
#include "platform/parallel_rows.h"
#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace effecttest;

namespace {

// Each channel value c in `inputs` must come out as the paired output.
void ExpectPerChannel(const char* label, const std::vector<std::pair<int, int>>& cases, const Effect& effect) {
    // Splits the pairs into one input row and the row it must become, so the whole list runs as a
    // single picture in one call.
    std::vector<int> in;
    std::vector<int> expected;
    for (const auto& [c, out] : cases) {
        in.push_back(c);
        expected.push_back(out);
    }
    EXPECT_EQ(RunGrey({in}, effect), Grid{expected}) << label;
}

TEST(PointEffects, PerChannelGoldens) {
    const int32_t fifty = 50;
    const int32_t neon = 255;
    const float glowSoft = 1.0f;
    const float glowStrong = 10.0f;
    // Negative is 255 − c: 1 → 254, 128 → 127.
    ExpectPerChannel("Negative", {{0, 255}, {1, 254}, {128, 127}, {255, 0}},
                     [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Negative(s, d); });
    // The pairs fit 765 × f / c, rounded half to even and capped at 255: 6 → 127.5 → 128, 10 →
    // 76.5 → 76, 90 → 8.5 → 8, 102 → 7.5 → 8, 4 → 191.25 → 191, and 1, 2 and 3 all pass 255.
    ExpectPerChannel("Glow 1.0",
                     {{6, 128}, {10, 76}, {90, 8}, {102, 8}, {255, 3}, {1, 255}, {2, 255}, {3, 255}, {4, 191}},
                     [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Glow(s, d, glowSoft); });
    // With f = 10 the same rule gives 34 → 225, 100 → 76.5 → 76 and 31 → 246.8 → 247, while 30 →
    // 255 exactly.
    ExpectPerChannel("Glow 10.0", {{34, 225}, {100, 76}, {255, 30}, {1, 255}, {30, 255}, {31, 247}},
                     [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Glow(s, d, glowStrong); });
    // The pairs fit |c − 85| × 3.6, rounded and capped at 255, with 0 at 85: 86 → 3.6 → 4, 50 →
    // 126, 15 and 155 → 252, 14 and 156 → 255.6 → 255.
    ExpectPerChannel("VividSilk",
                     {{85, 0}, {86, 4}, {50, 126}, {15, 252}, {0, 255}, {14, 255}, {155, 252}, {156, 255}, {255, 255}},
                     [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.VividSilk(s, d); });
    // The pairs fit 255 − 2.5c, with 2.5c rounded half to even and the result floored at 0: 1 →
    // 2.5 → 2 → 253, 3 → 7.5 → 8 → 247, 5 → 12.5 → 12 → 243, 101 → 252.5 → 252 → 3.
    ExpectPerChannel("VividNegation", {{0, 255}, {1, 253}, {3, 247}, {5, 243}, {101, 3}, {102, 0}, {255, 0}},
                     [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.VividNegation(s, d); });
    // At n = 255 the pairs fit 255 − 3.6 × |c − 85|, rounded and floored at 0, peaking at 85: 84
    // and 86 → 251.4 → 251, 70 and 100 → 201, 43 → 103.8 → 104, 15 → 3, 14 → 0.
    ExpectPerChannel("NeonNegation 255",
                     {{85, 255},
                      {84, 251},
                      {86, 251},
                      {80, 237},
                      {70, 201},
                      {100, 201},
                      {43, 104},
                      {15, 3},
                      {14, 0},
                      {0, 0},
                      {156, 0},
                      {255, 0}},
                     [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.NeonNegation(s, d, neon); });
    // Lighten adds n and caps at 255: 204 → 254, 205 → 255.
    ExpectPerChannel("Lighten 50", {{250, 255}, {100, 150}, {0, 50}, {205, 255}, {204, 254}},
                     [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Lighten(s, d, fifty); });
    // Darken subtracts n and stops at 0: 50 → 0, 51 → 1.
    ExpectPerChannel("Darken 50", {{30, 0}, {50, 0}, {51, 1}, {255, 205}},
                     [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Darken(s, d, fifty); });
}

TEST(PointEffects, GrayScaleAveragesTheThreeChannels) {
    // Each triple is (red, green, blue) and the last argument is the width, so this is one row of
    // six pixels.
    const PixelImage picture = Colours({{10, 20, 30}, {0, 0, 1}, {0, 1, 1}, {255, 255, 254}, {1, 0, 0}, {2, 2, 3}}, 6);
    const PixelImage out =
        RunEffect(picture, [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.GrayScale(s, d); });
    // The average rounds to nearest: 60 / 3 = 20, 2 / 3 → 1, 764 / 3 ≈ 254.7 → 255, 7 / 3 ≈ 2.3 →
    // 2, 1 / 3 → 0.
    const Grid expected = {{20, 0, 1, 255, 0, 2}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Channel(out, i), expected) << "channel " << i;
}

TEST(PointEffects, GlowCarriesAZeroChannelFromThePreviousPixel) {
    // (red, green, blue); f = 1: 6 -> 128, 10 -> 76, 255 -> 3.
    const PixelImage picture = Colours({{0, 10, 255}, {6, 0, 0}, {0, 0, 0}, {255, 0, 10}}, 2);
    const float f = 1.0f;
    const PixelImage out =
        RunEffect(picture, [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Glow(s, d, f); });
    // Channel 2 is red, 1 green, 0 blue. Red runs 0, 6, 0, 255 in scan order. The first 0 has no
    // earlier result and gives 0. The second 0 repeats the 128 from the end of the row above, so
    // the carried value crosses rows.
    EXPECT_EQ(Channel(out, 2), (Grid{{0, 128}, {128, 3}})) << "red";
    EXPECT_EQ(Channel(out, 1), (Grid{{76, 76}, {76, 76}})) << "green";
    EXPECT_EQ(Channel(out, 0), (Grid{{3, 3}, {3, 76}})) << "blue";

    // A factor too large for 16 bits skips like a zero channel; a negative
    // one clamps to 0; not-a-number skips everywhere.
    const float huge = 100.0f;
    // At c = 100, 765 × 100 / 100 = 765 caps to 255. At c = 1 the value 76500 does not fit, so the
    // middle pixel repeats that 255.
    EXPECT_EQ(
        RunGrey({{100, 1, 100}}, [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Glow(s, d, huge); }),
        (Grid{{255, 255, 255}}));
    const float negative = -1.0f;
    EXPECT_EQ(RunGrey({{6, 1}}, [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Glow(s, d, negative); }),
              (Grid{{0, 0}}));
    const float nan = std::nanf("");
    EXPECT_EQ(RunGrey({{6, 1}}, [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Glow(s, d, nan); }),
              (Grid{{0, 0}}));
}

TEST(PointEffects, NeonNegationBeyondTheSafeRangeKeepsThePreviousResult) {
    const int32_t n = 27307; // at c = 0 the rounding overflows; from c = 1 it fits
    // The first pixel has no earlier result and comes out 255. The third overflows again and
    // repeats the second pixel's 0.
    EXPECT_EQ(
        RunGrey({{0, 1, 0}}, [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.NeonNegation(s, d, n); }),
        (Grid{{255, 0, 0}}));
    const int32_t far = INT32_MIN;
    // At INT32_MIN neither pixel gets a result of its own, so both show the same 255 as the first
    // pixel above.
    EXPECT_EQ(
        RunGrey({{5, 9}}, [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.NeonNegation(s, d, far); }),
        (Grid{{255, 255}}));
}

TEST(PointEffects, ChannelChangesTouchOnlyTheirChannel) {
    const PixelImage picture = Colours({{0, 1, 2}, {5, 100, 200}, {6, 250, 251}, {250, 7, 8}, {255, 254, 253}}, 5);
    // Each case gives the red, green and blue rows expected for the same five pixels. Adjustments
    // clamp into 0..255 (255 − 250 → 5, 5 + 250 → 255) and leave the other two channels as they
    // were.
    const struct {
        const char* name;
        Effect effect;
        Grid red, green, blue;
    } cases[] = {
        {"AdjustRed -250",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int16_t n = -250;
             return e.AdjustRed(s, d, n);
         },
         {{0, 0, 0, 0, 5}},
         {{1, 100, 250, 7, 254}},
         {{2, 200, 251, 8, 253}}},
        {"AdjustRed 250",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int16_t n = 250;
             return e.AdjustRed(s, d, n);
         },
         {{250, 255, 255, 255, 255}},
         {{1, 100, 250, 7, 254}},
         {{2, 200, 251, 8, 253}}},
        {"AdjustGreen 10",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int16_t n = 10;
             return e.AdjustGreen(s, d, n);
         },
         {{0, 5, 6, 250, 255}},
         {{11, 110, 255, 17, 255}},
         {{2, 200, 251, 8, 253}}},
        {"AdjustBlue -8",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int16_t n = -8;
             return e.AdjustBlue(s, d, n);
         },
         {{0, 5, 6, 250, 255}},
         {{1, 100, 250, 7, 254}},
         {{0, 192, 243, 0, 245}}},
        {"AdjustRGB",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             // Each channel clamps on its own: red 255 + 1 → 255, green 1 − 1 → 0, blue 253 + 3 →
             // 255.
             const int16_t r = 1, g = -1, b = 3;
             return e.AdjustRGB(s, d, r, g, b);
         },
         {{1, 6, 7, 251, 255}},
         {{0, 99, 249, 6, 253}},
         {{5, 203, 254, 11, 255}}},
        {"RemoveRed",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.RemoveRed(s, d); },
         {{0, 0, 0, 0, 0}},
         {{1, 100, 250, 7, 254}},
         {{2, 200, 251, 8, 253}}},
        {"RemoveGreen",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.RemoveGreen(s, d); },
         {{0, 5, 6, 250, 255}},
         {{0, 0, 0, 0, 0}},
         {{2, 200, 251, 8, 253}}},
        {"RemoveBlue",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.RemoveBlue(s, d); },
         {{0, 5, 6, 250, 255}},
         {{1, 100, 250, 7, 254}},
         {{0, 0, 0, 0, 0}}},
        {"Incoherence",
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Incoherence(s, d); },
         {{2, 200, 251, 8, 253}},
         {{1, 100, 250, 7, 254}},
         {{0, 5, 6, 250, 255}}},
    };
    // Incoherence exchanges red and blue with green unchanged. Each Remove case zeroes its one
    // channel.
    for (const auto& c : cases) {
        const PixelImage out = RunEffect(picture, c.effect);
        EXPECT_EQ(Channel(out, 2), c.red) << c.name;
        EXPECT_EQ(Channel(out, 1), c.green) << c.name;
        EXPECT_EQ(Channel(out, 0), c.blue) << c.name;
    }
}

TEST(PointEffects, TwiceGivesThePictureBack) {
    PixelImage picture(13, 7);
    // Every fourth byte, the one after blue, green and red, is 0. The colour bytes step by 53
    // modulo 256, so the 13 × 7 pixels carry varied values.
    for (size_t i = 0; i < picture.bytes.size(); ++i) picture.bytes[i] = i % 4 == 3 ? 0 : uint8_t(i * 53 % 256);
    const Effect negative = [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Negative(s, d); };
    const Effect incoherence = [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Incoherence(s, d); };
    // Both effects undo themselves (255 − (255 − c) = c, and swapping red and blue twice), so two
    // passes must restore every byte.
    for (const Effect& effect : {negative, incoherence})
        EXPECT_EQ(RunEffect(RunEffect(picture, effect), effect).bytes, picture.bytes);
}

TEST(PointEffects, WarpedDrawsOneFactorPerPixel) {
    // Draws 0 and 0.9 give the factors 1 and 9 in turn.
    const Effect warped = [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Warped(s, d); };
    // Pixels take factors 1, 9, 1, 9 in turn, and each result fits c × factor / 2, rounded half to
    // even and capped at 255: 3 → 1.5 → 2, 1 → 4.5 → 4, 5 → 2.5 → 2, 28 → 126, 255 → 127.5 → 128,
    // 57 → 256.5 → 255.
    EXPECT_EQ(RunGrey({{3, 1, 5, 28, 255, 57}}, warped, QuietServices({0.0f, 0.9f})), (Grid{{2, 4, 2, 126, 128, 255}}));
    // A single draw of 0.5 applies factor 5 to all three channels: 10, 20 and 30 become 25, 50 and
    // 75.
    const PixelImage mixed = RunEffect(Colours({{10, 20, 30}}, 1), warped, QuietServices({0.5f}));
    EXPECT_EQ(Channel(mixed, 2), Grid{{25}}) << "factor 5 for every channel of the pixel";
    EXPECT_EQ(Channel(mixed, 1), Grid{{50}});
    EXPECT_EQ(Channel(mixed, 0), Grid{{75}});
}

// Lighten caps only at the top and Darken only at the bottom, so 5 − 10 and 250 + 10 fall outside
// a channel. The other two cases pass 32767, the largest 16-bit signed value. All four must raise
// Overflow.
TEST(PointEffects, ResultsAChannelCannotHoldRaiseOverflow) {
    const struct {
        const char* name;
        Grid picture;
        Effect effect;
    } cases[] = {
        {"Lighten -10 on 5",
         {{20, 5}},
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int32_t n = -10;
             return e.Lighten(s, d, n);
         }},
        {"Lighten beyond 16 bits",
         {{0}},
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int32_t n = 40000;
             return e.Lighten(s, d, n);
         }},
        {"Darken -10 on 250",
         {{250}},
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int32_t n = -10;
             return e.Darken(s, d, n);
         }},
        {"AdjustRed past 16 bits",
         {{1}},
         [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
             const int16_t n = 32767;
             return e.AdjustRed(s, d, n);
         }},
    };
    for (const auto& c : cases) {
        EffectsEngine engine(QuietServices());
        PictureBox source(1, 1);
        // AutoSize is set before Picture, so the source box takes the grid's size, 2 × 1 in the
        // first case, instead of staying 1 × 1.
        source.AutoSize(true);
        source.Picture(Grey(c.picture));
        // The destination starts filled with 0x123456, so the check after the throw can see
        // whether any pixel was written.
        PictureBox destination(5, 5, 0x123456);
        try {
            c.effect(engine, source, destination);
            // Reached only if the effect returned without raising.
            ADD_FAILURE() << c.name << " did not raise";
        } catch (const ImageError& error) {
            EXPECT_EQ(error.number(), ImageError::Overflow) << c.name;
        }
        EXPECT_EQ(destination.Point(0, 0), 0x123456) << c.name << " drew nothing";
    }
    // The failure depends on each pixel's value, not on n itself: 10 − 10 = 0 stays in range, so
    // Lighten −10 succeeds here.
    EXPECT_EQ(RunGrey({{10, 200}},
                      [](EffectsEngine& e, PictureBox& s, PictureBox& d) {
                          const int32_t n = -10;
                          return e.Lighten(s, d, n);
                      }),
              (Grid{{0, 190}}));
}

// A picture large enough for several threads, with long runs of black (where
// Glow's computation fails and a channel keeps the result before it) crossing rows.
PixelImage LargeTestPicture() {
    PixelImage picture(900, 1000);
    uint32_t noise = 7;
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = picture.At(x, y);
            // Rows 300 to 419 are 120 whole rows of zeros, where Glow gets no result. The value
            // carried from row 299 has to reach row 420 across any boundary between the threads'
            // blocks of rows.
            const bool black = (y >= 300 && y < 420) || (x > 900 && y % 50 < 3);
            // Each channel takes a different byte of the generator's state, starting 5 bits up
            // from the low end.
            for (int i = 0; i < 3; ++i) p[i] = black ? 0 : uint8_t(noise >> (8 * i + 5));
        }
    return picture;
}

TEST(PointEffects, RowsDoneOnSeveralThreadsGiveTheBytesOfOneThread) {
    const PixelImage picture = LargeTestPicture();
    const float glow = 1.0f;
    const int32_t neon = 255;
    const int16_t amount = -70;
    const std::vector<std::pair<const char*, Effect>> effects = {
        {"GrayScale", [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.GrayScale(s, d); }},
        {"Incoherence", [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Incoherence(s, d); }},
        {"Negative", [](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Negative(s, d); }},
        {"Glow", [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Glow(s, d, glow); }},
        {"NeonNegation", [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.NeonNegation(s, d, neon); }},
        {"AdjustBlue", [&](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.AdjustBlue(s, d, amount); }},
    };
    // The same pixels as one row: a scan in the order of the rows, on one thread.
    PixelImage oneRow = picture;
    // Only width and height change and the copied byte buffer stays as it was, so row r of the
    // picture starts at pixel r × 900 of the single row.
    oneRow.width = picture.width * picture.height;
    oneRow.height = 1;
    for (const auto& [name, effect] : effects) {
        const PixelImage scanned = RunEffect(oneRow, effect);
        // Both one thread and eight threads must match the single-row scan, so results carried by
        // Glow and NeonNegation must pass between blocks of rows exactly as a sequential scan
        // passes them.
        platform::SetMaxRowThreadsForTesting(1);
        const PixelImage alone = RunEffect(picture, effect);
        platform::SetMaxRowThreadsForTesting(8);
        const PixelImage together = RunEffect(picture, effect);
        // The limit is put back to 0 before the checks and before the next effect runs.
        platform::SetMaxRowThreadsForTesting(0);
        EXPECT_EQ(alone.bytes, scanned.bytes) << name;
        EXPECT_EQ(together.bytes, scanned.bytes) << name;
    }
}

} // namespace
