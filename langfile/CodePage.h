// The code page a language file's texts are stored in. Entry 199 holds a
// Windows character set number; the number names the code page, and a file
// without it (or with a number of no code page listed here) is Windows-1252.
// Texts are UTF-8 inside the programs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace langfile {

// The character set of Western European text, and of every file without entry 199.
inline constexpr int32_t kWesternCharset = 0;

// The character sets of the Latin alphabets, in the order a save tries them
// when the text does not fit the one chosen: Western, Central European,
// Turkish, Baltic.
inline constexpr std::array<int32_t, 4> kLatinCharsets = {kWesternCharset, 238, 162, 186};

// True for the Latin sets above, and for 1, which names the Western code page too.
bool IsLatinCharset(int32_t charset);

// The code page's name as iconv knows it ("CP1251"); "CP1252" for a number of no listed code page.
std::string_view CodePageName(int32_t charset);

// Bytes of the code page as UTF-8; a byte sequence the code page does not
// define becomes U+FFFD.
std::string DecodeCodePage(std::string_view bytes, int32_t charset);

// UTF-8 as bytes of the code page; a character the code page cannot hold, or
// malformed UTF-8, becomes "?".
std::string EncodeCodePage(std::string_view utf8, int32_t charset);

// True when the code page holds every character of `utf8`, so that it reads back unchanged.
bool CodePageHolds(std::string_view utf8, int32_t charset);

// The character set number written as entry 199: an optional sign and digits,
// spaces around them allowed; nothing for any other text.
std::optional<int32_t> ReadCharsetNumber(std::string_view text);

} // namespace langfile
