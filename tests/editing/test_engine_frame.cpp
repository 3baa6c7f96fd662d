// The frame every effect shares: destination size, empty sources, timing,
// yielding, the fourth byte and the small helpers.
#include "image/ImageError.h"
#include "tests/support/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace effecttest;

namespace {

// The effect's name labels failures, and run calls it on an engine, a source box and a destination
// box. Tolerant effects return 0 on a source with no picture; the others raise ImageError with
// SubscriptOutOfRange.
struct NamedEffect {
    const char* name;
    Effect run;
    bool tolerant;
};

// These fixed arguments are shared by the effects that take a parameter, so each runs with the
// same settings in every test.
const int32_t kFifty = 50;
const int16_t kDepth = 80;
const int16_t kAmount = 20;
const float kGlow = 1.0f;

std::vector<NamedEffect> AllArrayEffects() {
    using E = EffectsEngine;
    using B = PictureBox;
    return {
        {"GrayScale", [](E& e, B& s, B& d) { return e.GrayScale(s, d); }, false},
        {"Negative", [](E& e, B& s, B& d) { return e.Negative(s, d); }, false},
        {"Incoherence", [](E& e, B& s, B& d) { return e.Incoherence(s, d); }, false},
        {"Lighten", [](E& e, B& s, B& d) { return e.Lighten(s, d, kFifty); }, false},
        {"Darken", [](E& e, B& s, B& d) { return e.Darken(s, d, kFifty); }, false},
        {"Glow", [](E& e, B& s, B& d) { return e.Glow(s, d, kGlow); }, true},
        {"VividSilk", [](E& e, B& s, B& d) { return e.VividSilk(s, d); }, false},
        {"VividNegation", [](E& e, B& s, B& d) { return e.VividNegation(s, d); }, true},
        {"NeonNegation", [](E& e, B& s, B& d) { return e.NeonNegation(s, d, kFifty); }, true},
        {"RemoveRed", [](E& e, B& s, B& d) { return e.RemoveRed(s, d); }, false},
        {"RemoveGreen", [](E& e, B& s, B& d) { return e.RemoveGreen(s, d); }, false},
        {"RemoveBlue", [](E& e, B& s, B& d) { return e.RemoveBlue(s, d); }, false},
        {"Warped", [](E& e, B& s, B& d) { return e.Warped(s, d); }, false},
        {"AdjustRed", [](E& e, B& s, B& d) { return e.AdjustRed(s, d, kAmount); }, false},
        {"AdjustGreen", [](E& e, B& s, B& d) { return e.AdjustGreen(s, d, kAmount); }, false},
        {"AdjustBlue", [](E& e, B& s, B& d) { return e.AdjustBlue(s, d, kAmount); }, false},
        {"AdjustRGB", [](E& e, B& s, B& d) { return e.AdjustRGB(s, d, kAmount, kAmount, kAmount); }, false},
        {"Blur", [](E& e, B& s, B& d) { return e.Blur(s, d); }, false},
        {"BlurPlus", [](E& e, B& s, B& d) { return e.BlurPlus(s, d); }, false},
        {"Silk", [](E& e, B& s, B& d) { return e.Silk(s, d); }, true},
        {"Silhouette", [](E& e, B& s, B& d) { return e.Silhouette(s, d); }, true},
        {"Flatten", [](E& e, B& s, B& d) { return e.Flatten(s, d); }, false},
        {"Flatten2", [](E& e, B& s, B& d) { return e.Flatten2(s, d); }, true},
        {"Emboss", [](E& e, B& s, B& d) { return e.Emboss(s, d, kDepth); }, true},
        {"Pixelate", [](E& e, B& s, B& d) { return e.Pixelate(s, d); }, true},
    };
}

TEST(EngineFrame, DestinationTakesTheSourceSizeAndTheFourthByteIsZero) {
    // Each picture's fourth bytes start at 0xFF and the other bytes get a varied pattern. Every
    // effect must write 0 into each fourth byte, and the destination must take the source's size.
    // Width and Height count 15 units per pixel: a 7-pixel source gives 105. The destination's
    // picture must also be dropped, and the engine's output array must hold the same bytes as the
    // destination image.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{3, 9}}) {
        PixelImage picture(width, height, 0xFF);
        for (size_t i = 0; i < picture.bytes.size(); ++i)
            if (i % 4 != 3) picture.bytes[i] = uint8_t(i * 37 % 251);
        for (const NamedEffect& effect : AllArrayEffects()) {
            EffectsEngine engine(QuietServices());
            PictureBox source(1, 1);
            // With AutoSize the 1 x 1 source box takes the size of the picture given to it.
            source.AutoSize(true);
            source.Picture(picture);
            PictureBox destination(40, 30, 0x123456);
            destination.Picture(PixelImage(40, 30));
            effect.run(engine, source, destination);
            EXPECT_EQ(destination.Width(), 15.0 * width) << effect.name;
            EXPECT_EQ(destination.Height(), 15.0 * height) << effect.name;
            EXPECT_FALSE(destination.Picture().has_value()) << effect.name;
            const PixelImage& out = destination.Image();
            ASSERT_EQ(out.width, width);
            for (size_t i = 3; i < out.bytes.size(); i += 4) ASSERT_EQ(out.bytes[i], 0) << effect.name;
            EXPECT_EQ(engine.OutputArray().bytes, out.bytes) << effect.name;
        }
    }
}

TEST(EngineFrame, EmptySourceRaisesOrReturnsZeroAndLeavesTheSizeAlone) {
    // The source box has no picture. Whichever way an effect fails, the destination's picture must
    // be gone, its size must stay 40 x 30 pixels (600 x 450 units), and its background 0x123456
    // must remain at the top left.
    for (const NamedEffect& effect : AllArrayEffects()) {
        EffectsEngine engine(QuietServices());
        PictureBox source(5, 5);
        PictureBox destination(40, 30, 0x123456);
        destination.Picture(PixelImage(40, 30));
        if (effect.tolerant) {
            EXPECT_EQ(effect.run(engine, source, destination), 0) << effect.name;
        } else {
            try {
                effect.run(engine, source, destination);
                ADD_FAILURE() << effect.name << " did not raise";
            } catch (const ImageError& error) {
                EXPECT_EQ(error.number(), ImageError::SubscriptOutOfRange) << effect.name;
            }
        }
        EXPECT_FALSE(destination.Picture().has_value()) << effect.name;
        EXPECT_EQ(destination.Width(), 600) << effect.name;
        EXPECT_EQ(destination.Height(), 450) << effect.name;
        EXPECT_EQ(destination.Point(0, 0), 0x123456) << effect.name << " drew nothing";
    }
}

TEST(EngineFrame, ElapsedTimeCoversThePixelWorkOnlyAndSurvivesTheCounterWrap) {
    for (const int64_t start : {int64_t(1000), int64_t(2147483645), int64_t(4294967290)}) {
        EngineServices services = QuietServices();
        int64_t now = start;
        // Each reading advances the counter by 7, so a result of 7 means the engine took two
        // consecutive readings around the pixel work. Starts just below 2^31 and 2^32 make the
        // second reading cross those bounds, and the elapsed time must still be 7.
        services.counter = [&now] {
            const int64_t reading = now;
            now += 7;
            return reading;
        };
        EffectsEngine engine(services);
        PictureBox source(1, 1);
        source.AutoSize(true);
        source.Picture(Grey({{1, 2}, {3, 4}}));
        PictureBox destination(2, 2);
        EXPECT_EQ(engine.Negative(source, destination), 7) << start;
    }
}

TEST(EngineFrame, YieldsOnlyWhenTheIntervalPassedAndNeverForQuietEffects) {
    // With 100 ms between readings, every interval check finds the interval passed. GrayScale and
    // Emboss must then yield at least once over 300 x 300 pixels, while Lighten and Blur must
    // never yield.
    const Grid big(300, std::vector<int>(300, 9));
    const auto countYields = [&](const Effect& effect) {
        EngineServices services = QuietServices();
        int64_t now = 0;
        services.counter = [&now] { return now += 100; }; // 100 ms a reading
        int yields = 0;
        services.yieldToEvents = [&yields] { ++yields; };
        RunEffect(Grey(big), effect, services);
        return yields;
    };
    EXPECT_GT(countYields([](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.GrayScale(s, d); }), 0);
    EXPECT_GT(countYields([](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Emboss(s, d, kDepth); }), 0);
    EXPECT_EQ(countYields([](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Lighten(s, d, kFifty); }), 0);
    EXPECT_EQ(countYields([](EffectsEngine& e, PictureBox& s, PictureBox& d) { return e.Blur(s, d); }), 0);
}

TEST(EngineFrame, RandomIntStaysWithinOneToN) {
    // Each draw fed to the engine gives floor(9 x draw) + 1. For example, 0.12 gives 1.08, so 2,
    // and 0.99999994 stays below 9 before the floor, giving 9.
    const std::pair<float, double> cases[] = {{0.0f, 1}, {0.1f, 1}, {0.12f, 2}, {0.5f, 5}, {0.9f, 9}, {0.99999994f, 9}};
    for (const auto& [draw, expected] : cases) {
        EffectsEngine engine(QuietServices({draw}));
        EXPECT_EQ(engine.RandomInt(9), expected) << draw;
    }
    EffectsEngine engine; // the clock-seeded source
    // The clock-seeded source is drawn 2000 times: each result must be a whole number from 1 to 9,
    // and each of the nine values must appear. Index 0 and index 10 of the array go unused.
    bool seen[11] = {};
    for (int i = 0; i < 2000; ++i) {
        const double k = engine.RandomInt(9);
        ASSERT_TRUE(k >= 1 && k <= 9 && k == std::floor(k)) << k;
        seen[int(k)] = true;
    }
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(seen[k]) << k;
}

TEST(EngineFrame, SplitRGB) {
    const struct {
        int32_t colour;
        int16_t red, green, blue;
    } cases[] = {{0x123456, 0x56, 0x34, 0x12}, {-1, -1, 0, 0}, {0, 0, 0, 0}, {0xFFFFFF, 255, 255, 255}};
    for (const auto& c : cases) {
        int16_t red = 99, green = 99, blue = 99;
        EffectsEngine::SplitRGB(c.colour, red, green, blue);
        EXPECT_EQ(red, c.red) << c.colour;
        EXPECT_EQ(green, c.green) << c.colour;
        EXPECT_EQ(blue, c.blue) << c.colour;
    }
}

} // namespace
