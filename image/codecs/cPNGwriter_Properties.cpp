// The PNG property store: standard and custom texts, the modification time,
// the background colour and the filter choice, with the rules that keep
// keywords and texts fit for the text chunks.
#include "image/codecs/cPNGwriter.h"

#include "image/codecs/PngCalendar.h"

#include "platform/kernel/kernel.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// The longest keyword, in bytes, that the text chunks allow.
constexpr size_t kMaxKeywordLength = 79;
// Limit in UTF-16 code units, applied before line ends are converted.
constexpr size_t kMaxTextLength = 32700;
// Marks a keyword that is none of the standard ones.
constexpr int32_t kUnknownKeyword = -1;

// Index i is slot i and property identifier 2 to the power i.
constexpr std::array<const char*, 10> kStandardKeywords = {"Title",         "Author",   "Description", "Copyright",
                                                           "Creation Time", "Software", "Disclaimer",  "Warning",
                                                           "Source",        "Comment"};

// Case folding of Windows-1252 letters, for keyword comparisons.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Upper-case letters from 0xC0 to 0xDE move 32 up to lower case; 0xD7 is skipped because it is
    // not a letter.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Both sides are converted first, so the comparison runs per Windows-1252 byte, and different
    // converted lengths never match.
    const std::string ansiA = platform::Utf8ToAnsi(a), ansiB = platform::Utf8ToAnsi(b);
    if (ansiA.size() != ansiB.size()) return false;
    for (size_t i = 0; i < ansiA.size(); ++i)
        if (FoldCase(ansiA[i]) != FoldCase(ansiB[i])) return false;
    return true;
}

std::optional<int32_t> ToInteger(const PngPropertyValue& value) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) return *number;
    if (const PngDate* date = std::get_if<PngDate>(&value)) {
        // Date serials are rounded to an integer and refused outside the 32-bit range.
        const double rounded = std::nearbyint(date->serial);
        if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
        return int32_t(rounded);
    }
    if (const std::string* text = std::get_if<std::string>(&value)) {
        int32_t number = 0;
        const char* end = text->data() + text->size();
        // The whole text must be a decimal number: e.g. "12" gives 12, while "12a", " 12" and
        // "+12" are refused.
        const auto [at, error] = std::from_chars(text->data(), end, number);
        if (error != std::errc() || at != end || text->empty()) return std::nullopt;
        return number;
    }
    return std::nullopt;
}

std::optional<CalendarTime> ToDate(const PngPropertyValue& value) {
    // Integers are not accepted as dates.
    if (const PngDate* date = std::get_if<PngDate>(&value)) return CalendarFromSerial(date->serial);
    if (const std::string* text = std::get_if<std::string>(&value)) return ParseCalendar(*text);
    return std::nullopt;
}

std::optional<std::string> ToText(const PngPropertyValue& value) {
    if (const std::string* text = std::get_if<std::string>(&value)) return *text;
    if (const int32_t* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    // A date whose serial cannot be converted gives no text.
    if (const PngDate* date = std::get_if<PngDate>(&value)) {
        const std::optional<CalendarTime> time = CalendarFromSerial(date->serial);
        if (time) return FormatCalendar(*time);
    }
    return std::nullopt;
}

// PropertyID must be a single bit, as IsValidPropertyID checks before each call; e.g. 16 gives
// slot 4.
int32_t SlotOfStandardID(int32_t PropertyID) {
    int32_t slot = 0;
    while ((1 << slot) != PropertyID) ++slot;
    return slot;
}

} // namespace

const char* cPNGwriter::StandardKeyword(int32_t slot) { return kStandardKeywords[size_t(slot)]; }

bool cPNGwriter::IsValidPropertyID(int32_t PropertyID) {
    // Exactly one bit, from 1 up to Filter; e.g. 12 is refused.
    return PropertyID > 0 && PropertyID <= PngProperties::Filter && (PropertyID & (PropertyID - 1)) == 0;
}

int32_t cPNGwriter::KeywordToPropertyID(const std::string& keyword) {
    for (size_t i = 0; i < kStandardKeywords.size(); ++i)
        if (SameIgnoringCase(keyword, kStandardKeywords[i])) return int32_t(1) << i;
    return kUnknownKeyword;
}

int32_t cPNGwriter::ValidateKeyword(std::string& keyword) {
    if (keyword.empty()) return 0;
    // Keywords go into the chunks in Windows-1252, so they are cleaned there.
    std::string ansi = platform::Utf8ToAnsi(keyword);
    // Cut to 79 bytes before the spaces are trimmed.
    if (ansi.size() > kMaxKeywordLength) ansi.resize(kMaxKeywordLength);
    const size_t first = ansi.find_first_not_of(' ');
    ansi = first == std::string::npos ? std::string() : ansi.substr(first, ansi.find_last_not_of(' ') - first + 1);
    // Runs of spaces shrink to one; e.g. "  Big   Cat " becomes "Big Cat".
    for (size_t doubled; (doubled = ansi.find("  ")) != std::string::npos;) ansi.erase(doubled, 1);
    for (char& c : ansi) {
        const unsigned char code = static_cast<unsigned char>(c);
        // A no-break space becomes a plain space; any other control byte, or a byte from 127 to
        // 159, empties the whole keyword.
        if (code == 160) {
            c = ' ';
        } else if (!(code >= 32 && code <= 126) && !(code >= 161)) {
            ansi.clear();
            break;
        }
    }
    keyword = platform::AnsiToUtf8(ansi);
    return keyword.empty() ? 0 : KeywordToPropertyID(keyword);
}

std::string cPNGwriter::ValidateText(const std::string& text) {
    if (text.empty()) return text;
    std::u16string wide = platform::Utf8ToUtf16(text);
    if (wide.size() > kMaxTextLength) wide.resize(kMaxTextLength);
    std::u16string cleaned;
    cleaned.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char16_t c = wide[i];
        // A CR before an LF is dropped and a lone CR becomes LF; e.g. "a\r\nb" and "a\rb" both
        // give "a\nb".
        if (c == u'\r') {
            if (i + 1 < wide.size() && wide[i + 1] == u'\n') continue;
            c = u'\n';
        }
        // Any other control character below 32 empties the whole text.
        if (c < 32 && c != u'\t' && c != u'\n') return std::string();
        cleaned.push_back(c);
    }
    return platform::Utf16ToUtf8(cleaned);
}

int32_t cPNGwriter::FindCustomSlot(const std::string& keyword) const {
    for (size_t slot = kFirstCustomSlot; slot < propertyTexts_.size(); ++slot) {
        const std::string& entry = propertyTexts_[slot];
        // Compares only the keyword before the NUL, ignoring case.
        if (SameIgnoringCase(entry.substr(0, entry.find('\0')), keyword)) return int32_t(slot);
    }
    return -1;
}

int32_t cPNGwriter::PropertySlot(int32_t PropertyID, const std::string& keyword) const {
    // Custom needs an exact, case-sensitive keyword match here, unlike FindCustomSlot.
    if (PropertyID != PngProperties::Custom) return SlotOfStandardID(PropertyID);
    for (size_t slot = kFirstCustomSlot; slot < propertyTexts_.size(); ++slot) {
        const std::string& entry = propertyTexts_[slot];
        if (entry.compare(0, entry.find('\0'), keyword) == 0 && entry.find('\0') == keyword.size())
            return int32_t(slot);
    }
    return -1;
}

bool cPNGwriter::PropertySet(int32_t PropertyID, const PngPropertyValue& PropertyValue,
                             const std::string& Caption_Misc) {
    // An empty value, or an ID that is not a single known bit, is refused.
    if (std::holds_alternative<std::monostate>(PropertyValue) || !IsValidPropertyID(PropertyID)) return false;
    // The eleven fixed slots exist from the first accepted set onwards; custom slots follow them.
    if (propertyTexts_.empty()) propertyTexts_.resize(kFirstCustomSlot);
    switch (PropertyID) {
    case PngProperties::Custom: {
        std::string keyword = Caption_Misc;
        const int32_t id = ValidateKeyword(keyword);
        if (id == 0) return false;
        // A custom keyword that names a standard one sets that standard property instead, so the
        // Custom flag is not set.
        if (id != kUnknownKeyword) return PropertySet(id, PropertyValue, "");
        const std::optional<std::string> text = ToText(PropertyValue);
        if (!text) return false;
        // An existing custom entry with the same keyword in any case is overwritten, new spelling
        // included.
        int32_t slot = FindCustomSlot(keyword);
        if (slot < 0) {
            slot = int32_t(propertyTexts_.size());
            propertyTexts_.emplace_back();
        }
        // ValidateText may return empty text, which is still stored and still sets the flag.
        propertyTexts_[size_t(slot)] = keyword + '\0' + ValidateText(*text);
        break;
    }
    case PngProperties::ModificationTime: {
        const std::optional<CalendarTime> time = ToDate(PropertyValue);
        if (!time) return false;
        // The time is kept as formatted text and parsed back in PropertyGet.
        propertyTexts_[kTimeSlot] = FormatCalendar(*time);
        break;
    }
    case PngProperties::Background: {
        const std::optional<int32_t> colour = ToInteger(PropertyValue);
        if (!colour) return false;
        // Only the low 24 bits are kept.
        backgroundColour_ = uint32_t(*colour) & 0xFFFFFFu;
        break;
    }
    case PngProperties::Filter: {
        const std::optional<int32_t> choice = ToInteger(PropertyValue);
        if (!choice) return false;
        // Stored as given; a choice out of range is treated as Default when saving.
        filterChoice_ = *choice;
        break;
    }
    default: {
        const std::optional<std::string> text = ToText(PropertyValue);
        if (!text) return false;
        propertyTexts_[size_t(PropertySlot(PropertyID, ""))] = ValidateText(*text);
        break;
    }
    }
    propertyFlags_ |= uint32_t(PropertyID);
    return true;
}

bool cPNGwriter::PropertyRemove(int32_t PropertyID, const std::string& Caption_Misc) {
    // Only a property whose flag is set can be removed.
    if (!IsValidPropertyID(PropertyID) || !(propertyFlags_ & uint32_t(PropertyID))) return false;
    switch (PropertyID) {
    case PngProperties::Custom: {
        std::string keyword = Caption_Misc;
        const int32_t id = ValidateKeyword(keyword);
        if (id == 0) return false;
        if (id != kUnknownKeyword) return PropertyRemove(id, "");
        // Removal needs the keyword's exact spelling after cleaning.
        const int32_t slot = PropertySlot(PropertyID, keyword);
        if (slot < 0) return false;
        // The last custom entry moves into the freed slot, so the order of custom entries can
        // change.
        propertyTexts_[size_t(slot)] = std::move(propertyTexts_.back());
        propertyTexts_.pop_back();
        // The Custom flag is cleared only once no custom slot remains.
        if (propertyTexts_.size() == kFirstCustomSlot) propertyFlags_ &= ~uint32_t(PngProperties::Custom);
        return true;
    }
    case PngProperties::Background: break; // the colour stays, but is no longer reported or written
    case PngProperties::Filter: filterChoice_ = 0; break;
    case PngProperties::ModificationTime: propertyTexts_[kTimeSlot].clear(); break;
    default: propertyTexts_[size_t(PropertySlot(PropertyID, ""))].clear(); break;
    }
    propertyFlags_ &= ~uint32_t(PropertyID);
    return true;
}

PngPropertyValue cPNGwriter::PropertyGet(int32_t PropertyID, const std::string& Caption_Misc) {
    if (!IsValidPropertyID(PropertyID)) return std::monostate();
    const bool set = (propertyFlags_ & uint32_t(PropertyID)) != 0;
    switch (PropertyID) {
    case PngProperties::Custom: {
        std::string keyword = Caption_Misc;
        // While the Custom flag is clear the answer is empty, even for a keyword that names a
        // standard property.
        const int32_t id = set ? ValidateKeyword(keyword) : 0;
        if (id == 0) return std::string();
        if (id != kUnknownKeyword) return PropertyGet(id, "");
        const int32_t slot = FindCustomSlot(keyword);
        if (slot < 0) return std::string();
        const std::string& entry = propertyTexts_[size_t(slot)];
        return entry.substr(entry.find('\0') + 1);
    }
    case PngProperties::ModificationTime: {
        const std::optional<CalendarTime> time = set ? ParseCalendar(propertyTexts_[kTimeSlot]) : std::nullopt;
        // An unset or unparsable time reads as serial 0.
        return PngDate{time ? SerialFromCalendar(*time) : 0.0};
    }
    // -1 stands for no colour; no stored 24-bit colour can equal it.
    case PngProperties::Background: return set ? int32_t(backgroundColour_) : int32_t(-1);
    // The filter choice is reported whether or not it was set.
    case PngProperties::Filter: return filterChoice_;
    default: return set ? propertyTexts_[size_t(PropertySlot(PropertyID, ""))] : std::string();
    }
}
