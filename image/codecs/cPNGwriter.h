// The own PNG encoder and the PNG property store. A save analyses the pixels
// to pick the smallest fitting colour type (palette, grey, RGB with a
// transparent colour, or RGBA), filters the rows, compresses them with zlib
// (loaded at run time) into one IDAT and writes the text, time and background
// chunks the properties ask for.
#pragma once

#include "CodecSlots.h"
#include "image/ByteArray.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class cDib32;

// Property identifiers of the store.
namespace PngProperties {
constexpr int32_t Title = 1;
constexpr int32_t Author = 2;
constexpr int32_t Description = 4;
constexpr int32_t Copyright = 8;
constexpr int32_t CreationTime = 16;
constexpr int32_t Software = 32;
constexpr int32_t Disclaimer = 64;
constexpr int32_t Warning = 128;
constexpr int32_t Source = 256;
constexpr int32_t Comment = 512;
constexpr int32_t Custom = 1024;
constexpr int32_t ModificationTime = 2048;
constexpr int32_t Background = 4096;
constexpr int32_t Filter = 8192;
} // namespace PngProperties

// Row filter choices (the Filter property).
namespace PngFilterChoices {
constexpr int32_t Default = 0; // None for grey and palette, Paeth for RGB and RGBA
constexpr int32_t None = 1;
constexpr int32_t Sub = 2;
constexpr int32_t Up = 3;
constexpr int32_t Average = 4;
constexpr int32_t Paeth = 5;
constexpr int32_t Adaptive = 6; // chosen row by row
} // namespace PngFilterChoices

class cPNGwriter : public PngPropertyStore {
public:
    bool PropertySet(int32_t PropertyID, const PngPropertyValue& PropertyValue,
                     const std::string& Caption_Misc) override;
    bool PropertyRemove(int32_t PropertyID, const std::string& Caption_Misc) override;
    PngPropertyValue PropertyGet(int32_t PropertyID, const std::string& Caption_Misc) override;
    // False, leaving an existing file as it was, when there is no image, zlib
    // is missing, a pixel is not valid premultiplied data, or writing fails.
    bool SavePNG(cDib32& cHost, const std::string& Filename, ByteArray& outStream) override;

    // The keyword rule: cleans `keyword` in place and answers 0 when it ended
    // empty, else its standard identifier, or -1 for a custom keyword.
    static int32_t ValidateKeyword(std::string& keyword);
    // The text rule: at most 32700 characters, line ends as line feeds, and
    // empty when another control character remains.
    static std::string ValidateText(const std::string& text);
    static int16_t PaethPredictor(int16_t left, int16_t up, int16_t upperLeft);

private:
    struct SaveState;

    // Slots of the property texts: 0-9 the standard keywords (slot n for
    // identifier 2 to the power n), then the time, then one slot a custom keyword.
    static constexpr int32_t kTimeSlot = 10;
    static constexpr int32_t kFirstCustomSlot = 11;
    static const char* StandardKeyword(int32_t slot);

    static bool IsValidPropertyID(int32_t PropertyID);
    static int32_t KeywordToPropertyID(const std::string& keyword);
    int32_t PropertySlot(int32_t PropertyID, const std::string& keyword) const;
    int32_t FindCustomSlot(const std::string& keyword) const;

    // Colour analysis: the colour type, transparency and pixel rows.
    bool TryPalette(SaveState& save, int32_t alphaKind) const;
    void ChooseTrueColor(SaveState& save, int32_t alphaKind) const;
    // Filters the rows and appends the IDAT chunk.
    bool FilterAndCompress(SaveState& save) const;

    // Chunks, appended to the file being built.
    bool WriteChunk(SaveState& save, const char* type, std::span<const uint8_t> data) const;
    bool WriteIHDR(SaveState& save) const;
    bool WriteStandardText(SaveState& save, bool beforeImageData) const;
    bool WritePLTE(SaveState& save, bool& leaveOutBackground) const;
    bool WriteBKGD(SaveState& save) const;
    bool WriteTRNS(SaveState& save) const;
    bool WriteTIME(SaveState& save) const;
    bool WriteCustomText(SaveState& save) const;

    int32_t filterChoice_ = 0;
    uint32_t backgroundColour_ = 0;
    // Custom slots hold keyword, NUL, text.
    std::vector<std::string> propertyTexts_;
    uint32_t propertyFlags_ = 0;
};
