/*
 * Shows an entry's length as decimal text and parses typed text back into it, raising ArcError for
 * anything but a whole 32-bit number.
 */
#include "project/cFileInfo.h"

#include "project/ArcError.h"

#include <charconv>

std::string cFileInfo::FileLength() const { return std::to_string(length_); }

void cFileInfo::FileLength(const std::string& text) {
    // Blanks around the number are allowed, as a typed number would have them.
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) throw ArcError("Type mismatch: \"" + text + "\" is not a number");
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes a minus sign but not a plus, so a leading plus is stepped over here: " +42
    // " gives 42.
    if (*begin == '+') ++begin;
    int32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range) throw ArcError("Overflow: " + text);
    // Trailing text fails too: "12a" stops before "a" and is refused, and the old length stays.
    if (error != std::errc() || stop != end) throw ArcError("Type mismatch: \"" + text + "\" is not a number");
    length_ = value;
}
