// Logical fonts: CreateFontIndirectA, GetObjectA on a font, DeleteObject.
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

// Fills the height, escapement, orientation, weight, italic flag, character set, quality and face,
// so the round-trip comparison below covers many different fields.
LOGFONTA Description(const char* face) {
    LOGFONTA description;
    description.lfHeight = -13;
    description.lfEscapement = 900;
    description.lfOrientation = 900;
    description.lfWeight = 700;
    description.lfItalic = 1;
    description.lfCharSet = 238;
    description.lfQuality = 6;
    std::strncpy(description.lfFaceName, face, sizeof description.lfFaceName);
    return description;
}

TEST(GdiFonts, KeepTheirDescriptionAndGiveItBack) {
    const LOGFONTA given = Description("DejaVu Sans");
    const HFONT font = CreateFontIndirectA(&given);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    // A null buffer asks only for the size: 60 bytes, the same count compared byte for byte below.
    EXPECT_EQ(GetObjectA(font, 0, nullptr), 60) << "the size it needs";

    LOGFONTA read;
    ASSERT_EQ(GetObjectA(font, 60, &read), 60);
    EXPECT_EQ(std::memcmp(&read, &given, 60), 0);

    // A shorter buffer gets the leading fields only.
    uint8_t part[24];
    // 0xAB marks bytes the call must not touch; part has 24 bytes, so byte 20 shows the copy
    // stopped at the requested 20.
    std::memset(part, 0xAB, sizeof part);
    ASSERT_EQ(GetObjectA(font, 20, part), 20);
    EXPECT_EQ(std::memcmp(part, &given, 20), 0);
    EXPECT_EQ(part[20], 0xAB);

    EXPECT_TRUE(DeleteObject(font));
    // After deletion the handle is unknown: its type is 0 and GetObjectA writes nothing and
    // returns 0.
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(GetObjectA(font, 60, &read), 0);
}

// A null pointer, an empty face and a face that fills all of lfFaceName with no terminator each
// yield a null handle.
TEST(GdiFonts, RefuseDescriptionsWithoutAUsableFaceName) {
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    const LOGFONTA empty = Description("");
    EXPECT_EQ(CreateFontIndirectA(&empty), nullptr);
    LOGFONTA unterminated = Description("");
    std::memset(unterminated.lfFaceName, 'x', sizeof unterminated.lfFaceName);
    EXPECT_EQ(CreateFontIndirectA(&unterminated), nullptr);
}

} // namespace
