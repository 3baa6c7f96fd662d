// The numbers a user types into the option pages (custom page sizes) and
// the option texts the builds read as numbers: one reading for all of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace build {

// `text` as a decimal number: digits with an optional "-" and one "." as
// the decimal separator whatever the user's locale, blanks allowed around
// it. Anything else (the empty text, a comma, an exponent, a "+", hex,
// "inf", a number beyond the double range, trailing words) gives nothing.
std::optional<double> ParseDecimal(std::string_view text);

// `value` with "." whatever the user's locale, never with an exponent: in the
// shortest form with at most 15 significant digits, and a number that would
// need an exponent for that written out in full. ParseDecimal reads it back.
std::string FormatDecimal(double value);

} // namespace build
