// The stored copy of the PDF options: one string value per option control
// under the program's settings key, written the moment a control changes and
// read back only when the user starts a new PDF.
#pragma once

#include "app/build/DecimalText.h"
#include <array>
#include <optional>
#include <string>
#include <string_view>

class AdvancedRegistryCM;

namespace quillex {

inline constexpr std::string_view kOptionKey = "HKEY_CURRENT_USER\\Software\\Velmarind\\Brevant";

// The 27 values in the order New PDF applies them.
inline constexpr std::array<std::string_view, 27> kOptionValueNames = {"Outputtype",
                                                                       "PageSize",
                                                                       "Quality",
                                                                       "ImagePosition",
                                                                       "ImagesCountPerPage",
                                                                       "Bookmark",
                                                                       "BookmakerStyle",
                                                                       "BookmakerText",
                                                                       "PageNumber",
                                                                       "PageNumberStyle",
                                                                       "PageNumberText",
                                                                       "PageNumberPosition",
                                                                       "Subject",
                                                                       "Author",
                                                                       "Keywords",
                                                                       "Producer",
                                                                       "Creator",
                                                                       "CustomHD",
                                                                       "CustomWD",
                                                                       "HideMenu",
                                                                       "HideToolBar",
                                                                       "HideWindowsControls",
                                                                       "LayoutMode",
                                                                       "ZoomType",
                                                                       "HyperLink",
                                                                       "WaterMarkHyperLink",
                                                                       "Orientation"};

class OptionStore {
public:
    explicit OptionStore(AdvancedRegistryCM& registry) : registry_(registry) {}

    bool createKey();
    // A failed write is silent: the control keeps its state, the store its old value.
    void write(std::string_view name, std::string_view text);
    // The stored text; "" when the value is missing or cannot be read.
    std::string read(std::string_view name);

private:
    AdvancedRegistryCM& registry_;
};

// The lowest JPEG quality the quality slider accepts.
inline constexpr int kMinimumQuality = 30;
inline int clampQuality(int sliderValue) { return sliderValue < kMinimumQuality ? kMinimumQuality : sliderValue; }

// Numbers of the custom page size, read as build::ParseDecimal reads them and
// written as build::FormatDecimal writes them.
inline std::string formatNumber(double value) { return build::FormatDecimal(value); }
inline constexpr double kPointsPerInch = 72.0;
// Empty when the text is no number (the box then keeps its text). The inches
// a person types may take "," as their decimal separator as well as ".".
std::optional<std::string> pointsFromInches(std::string_view inches);
std::optional<std::string> inchesFromPoints(std::string_view points);

// The key filter of the custom size boxes: backspace, ",", ".", "/" and the digits.
inline bool isCustomSizeKey(int code) { return code == 8 || code == ',' || (code >= 46 && code <= 57); }

// A whole number written by the option store ("0", "70"); empty for anything else.
std::optional<int> parseWholeNumber(std::string_view text);

} // namespace quillex
