// The PDF options as typed values: the 27 the program keeps under its
// settings key, the title and the stamp. Text from the store or from a box is
// checked once, where it comes in; what is out of range is refused and the
// value stays. The option pages show these values and edit them, and a
// build takes a BuildSettings snapshot of them when it starts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/build/BuildSettings.h"

namespace quillex {

class OptionStore;

// The stored options in the order of kOptionValueNames, then the ones kept
// only while the program runs.
enum class Option : int {
    OutputType,
    PageSize,
    Quality,
    ImagePosition,
    ImagesPerPage,
    Bookmark,
    BookmarkStyle,
    BookmarkText,
    PageNumber,
    PageNumberStyle,
    PageNumberText,
    PageNumberPosition,
    Subject,
    Author,
    Keywords,
    Producer,
    Creator,
    CustomHeight,
    CustomWidth,
    HideMenu,
    HideToolBar,
    ShowBookmarkPane,
    LayoutMode,
    ZoomType,
    HyperLink,
    WatermarkLink,
    Orientation,
    Title,
};
inline constexpr int kOptionCount = static_cast<int>(Option::Title) + 1;
inline constexpr int kStoredOptionCount = static_cast<int>(Option::Orientation) + 1;

enum class OptionKind { Number, Text, Points };
OptionKind optionKind(Option option);
bool isStored(Option option);

// The stamp image chosen on the Watermark page.
struct StampChoice {
    bool on = false;
    std::optional<int> position; // 0..8
    std::string path;
    build::PixelSize size;
};

class OptionsModel {
public:
    OptionsModel();

    // Choices, boxes (0 or 1), list entries (-1 for none) and the quality.
    int number(Option option) const { return numbers_[index(option)]; }
    // False, and the value kept, when `value` is out of the option's range;
    // a quality below the lowest is raised to it.
    bool setNumber(Option option, int value);
    const std::string& text(Option option) const { return texts_[index(option)]; }
    void setText(Option option, std::string text) { texts_[index(option)] = std::move(text); }
    // The custom page sizes, in points.
    std::optional<double> points(Option option) const { return points_[index(option)]; }
    // A custom size typed in inches, as the page's boxes show it; false for no number.
    bool setInches(Option option, std::string_view inches);
    std::string inchesText(Option option) const;

    // The value as the store keeps it, and taken from the store's text.
    std::string storedText(Option option) const;
    bool setStoredText(Option option, std::string_view text);
    // Every stored option the store holds a valid text for; the others stay.
    void load(OptionStore& store);
    void save(OptionStore& store, Option option) const;

    StampChoice stamp;

    // The options part of a build's settings.
    build::BuildSettings buildSettings() const;

private:
    static size_t index(Option option) { return static_cast<size_t>(option); }

    std::array<int, kOptionCount> numbers_{};
    std::array<std::string, kOptionCount> texts_;
    std::array<std::optional<double>, kOptionCount> points_;
};

} // namespace quillex
