/*
 * Holds the value of every option as a number, a text or a points value, checked against a rule
 * table kept in Option order. The constructor fills in the design values, and the setters refuse a
 * value of the wrong kind or out of range. load and save carry the stored options through
 * OptionStore as texts, and buildSettings copies the values into build::BuildSettings. Stored
 * options are named in kOptionValueNames at the same index as their rule, so the leading entries
 * of both must follow Option's order.
 */
#include "app/OptionsModel.h"

#include "app/OptionStore.h"
#include "app/build/DecimalText.h"

namespace quillex {

namespace {

// The helpers always set lowest to 0. The design values bypass the range check, so LayoutMode and
// ZoomType start at -1.
struct OptionRule {
    OptionKind kind;
    int lowest, highest; // numbers: the range a stored text may give
    bool list;           // a list: -1 (no entry) may come from the control
    int designNumber;
    const char* designText;
};

OptionRule number(int highest, int design, bool list = false) {
    return {OptionKind::Number, 0, highest, list, design, ""};
}
OptionRule text(const char* design = "") { return {OptionKind::Text, 0, 0, false, 0, design}; }
OptionRule points() { return {OptionKind::Points, 0, 0, false, 0, ""}; }

// The rules in Option order; the design values are what the pages show first.
const std::array<OptionRule, kOptionCount> kRules = {
    number(1, 0),                                                  // OutputType
    number(build::kCustomSizePage, build::kPictureSizePage, true), // PageSize
    number(100, 70),                                               // Quality
    number(1, 0),                                                  // ImagePosition
    number(3, 0),                                                  // ImagesPerPage
    number(1, 1),                                                  // Bookmark
    number(3, 0),                                                  // BookmarkStyle
    text("My Photo"),                                              // BookmarkText
    number(1, 1),                                                  // PageNumber
    number(3, 0),                                                  // PageNumberStyle
    text("My Photo"),                                              // PageNumberText
    number(3, 3),                                                  // PageNumberPosition
    text(),                                                        // Subject
    text(),                                                        // Author
    text(),                                                        // Keywords
    text(),                                                        // Producer
    text("Velmarind Quillex 1.0"),                                 // Creator
    points(),                                                      // CustomHeight
    points(),                                                      // CustomWidth
    number(1, 0),                                                  // HideMenu
    number(1, 0),                                                  // HideToolBar
    number(1, 1),                                                  // ShowBookmarkPane
    number(3, -1, true),                                           // LayoutMode
    number(14, -1, true),                                          // ZoomType
    text(),                                                        // HyperLink
    text(),                                                        // WatermarkLink
    number(1, 0),                                                  // Orientation
    text("My PDF"),                                                // Title
};

// The enum value is the index, so kRules needs one rule for each option, in enum order.
const OptionRule& rule(Option option) { return kRules[static_cast<size_t>(option)]; }

} // namespace

OptionKind optionKind(Option option) { return rule(option).kind; }
// The stored options are the leading ones of the enum; load and save pass over the rest.
bool isStored(Option option) { return static_cast<int>(option) < kStoredOptionCount; }

OptionsModel::OptionsModel() {
    for (int n = 0; n < kOptionCount; ++n) {
        numbers_[size_t(n)] = kRules[size_t(n)].designNumber;
        texts_[size_t(n)] = kRules[size_t(n)].designText;
    }
}

bool OptionsModel::setNumber(Option option, int value) {
    const OptionRule& r = rule(option);
    // A quality below 30 is raised, so 10 becomes 30; a negative quality is not raised and then
    // fails the range check.
    if (option == Option::Quality && value >= 0 && value < kMinimumQuality) value = kMinimumQuality;
    // -1 passes only for a list option such as PageSize or ZoomType. ZoomType 15 or Quality 101 is
    // refused, and the old value stays.
    const bool none = r.list && value == -1;
    if (r.kind != OptionKind::Number || (!none && (value < r.lowest || value > r.highest))) return false;
    numbers_[index(option)] = value;
    return true;
}

bool OptionsModel::setInches(Option option, std::string_view inches) {
    auto text = pointsFromInches(inches);
    if (!text || rule(option).kind != OptionKind::Points) return false;
    // The points as their text says them: what is stored is what is built.
    points_[index(option)] = build::ParseDecimal(*text);
    return true;
}

std::string OptionsModel::inchesText(Option option) const {
    const auto value = points(option);
    if (!value) return {};
    // With no points set the text is empty; otherwise the points go through their text form, so
    // 612 gives the inches text for 8.5.
    return inchesFromPoints(formatNumber(*value)).value_or(std::string());
}

std::string OptionsModel::storedText(Option option) const {
    // Numbers are written as plain decimal integers and texts as they are; points are written as
    // formatNumber gives them, or "" when unset.
    switch (rule(option).kind) {
    case OptionKind::Number: return std::to_string(number(option));
    case OptionKind::Text: return text(option);
    case OptionKind::Points: return points(option) ? formatNumber(*points(option)) : std::string();
    }
    return {};
}

bool OptionsModel::setStoredText(Option option, std::string_view stored) {
    // An empty text, which read returns for a missing value, changes nothing, so the current value
    // stays.
    if (stored.empty()) return false;
    switch (rule(option).kind) {
    case OptionKind::Number: {
        auto value = parseWholeNumber(stored);
        // Negative numbers are refused before setNumber, so a stored "-1" does not clear a list
        // option; a stored "10" for Quality is raised to 30.
        return value && *value >= 0 && setNumber(option, *value);
    }
    case OptionKind::Text: setText(option, std::string(stored)); return true;
    case OptionKind::Points: {
        // Points get no range check: any text ParseDecimal accepts is kept.
        auto value = build::ParseDecimal(stored);
        if (!value) return false;
        points_[index(option)] = value;
        return true;
    }
    }
    return false;
}

void OptionsModel::load(OptionStore& store) {
    for (int n = 0; n < kStoredOptionCount; ++n) {
        const Option option = static_cast<Option>(n);
        // The result is ignored, so a value that is missing or refused leaves the current one.
        setStoredText(option, store.read(kOptionValueNames[size_t(n)]));
    }
}

void OptionsModel::save(OptionStore& store, Option option) const {
    // An option past the stored ones writes nothing.
    if (isStored(option)) store.write(kOptionValueNames[index(option)], storedText(option));
}

build::BuildSettings OptionsModel::buildSettings() const {
    build::BuildSettings s;
    // Each 0/1 option becomes a flag by comparing it with 1, so any other value counts as off;
    // likewise ImagePosition 1 means Stretch and anything else Fit.
    s.pageGroups = number(Option::OutputType) == 1;
    s.title = text(Option::Title);
    s.author = text(Option::Author);
    s.subject = text(Option::Subject);
    s.producer = text(Option::Producer);
    s.keywords = text(Option::Keywords);
    s.orientation = number(Option::Orientation);
    s.pageSizeIndex = number(Option::PageSize);
    s.customWidth = points(Option::CustomWidth);
    s.customHeight = points(Option::CustomHeight);
    s.imagesAPage = number(Option::ImagesPerPage);
    s.placement = number(Option::ImagePosition) == 1 ? build::Placement::Stretch : build::Placement::Fit;
    s.imageLink = text(Option::HyperLink);
    // The stamp's on, position, path and size come from the public stamp member, not from the rule
    // table; only its link is an option.
    s.stampOn = stamp.on;
    s.stampPosition = stamp.position;
    s.stampPath = stamp.path;
    s.stampSize = stamp.size;
    s.stampLink = text(Option::WatermarkLink);
    s.addBookmark = number(Option::Bookmark) == 1;
    s.bookmarkStyle = number(Option::BookmarkStyle);
    s.bookmarkText = text(Option::BookmarkText);
    s.addPageNumber = number(Option::PageNumber) == 1;
    s.pageTextStyle = number(Option::PageNumberStyle);
    s.pageText = text(Option::PageNumberText);
    s.pageTextCorner = number(Option::PageNumberPosition);
    s.showBookmarkPane = number(Option::ShowBookmarkPane) == 1;
    s.hideMenuBar = number(Option::HideMenu) == 1;
    s.hideToolBars = number(Option::HideToolBar) == 1;
    s.layoutIndex = number(Option::LayoutMode);
    s.zoomIndex = number(Option::ZoomType);
    return s;
}

} // namespace quillex
