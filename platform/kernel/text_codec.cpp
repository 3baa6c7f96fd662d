// Conversions between UTF-8 (inside the program), UTF-16 (wide calls) and
// Windows-1252 (narrow calls). Malformed input becomes U+FFFD, or '?' in 1252.
#include "platform/kernel/kernel.h"

namespace platform {

namespace {

// Shared by DecodeUtf8, for invalid UTF-8, and by Utf16ToUtf8, for a surrogate without its
// partner.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// unassigned map to the control character of the same number, both ways.
constexpr char16_t kCp1252Block80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Decodes UTF-8; each maximal invalid sequence becomes one U+FFFD.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    // Each input byte yields at most one code point, so this reservation is never outgrown.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            out += char32_t(lead);
            ++i;
            continue;
        }
        // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF are left out: the first two only start overlong
        // forms, the rest values above U+10FFFF.
        size_t length = 0;
        char32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            // A stray continuation byte or an excluded lead byte costs one replacement per byte.
            out += kReplacement;
            ++i;
            continue;
        }
        // The second byte's range excludes overlong forms, surrogates and values above U+10FFFF.
        uint8_t lower = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        // For example, E0 80 is rejected as overlong and ED A0 as the start of surrogate U+D800.
        uint8_t upper = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        // Counts the lead byte. An out-of-range byte is not consumed, so it starts the next
        // sequence, and a sequence cut off at the end still gives one replacement.
        size_t taken = 1;
        for (; taken < length && i + taken < n; ++taken) {
            const auto next = static_cast<uint8_t>(text[i + taken]);
            if (next < lower || next > upper) {
                break;
            }
            code = (code << 6) | (next & 0x3F);
            // Only the second byte has the narrowed range; later bytes take any continuation
            // value.
            lower = 0x80;
            upper = 0xBF;
        }
        // E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        out += taken == length ? code : kReplacement;
        i += taken;
    }
    return out;
}

// Callers pass only values up to U+10FFFF, so four bytes always suffice.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// 0xA0 to 0xFF match Latin-1, so the code is the byte; for example U+20AC is found at index 0 and
// gives 0x80.
char AnsiFromCode(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return char(code);
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252Block80[i] == code) {
            return char(0x80 + i);
        }
    }
    return '?';
}

} // namespace

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    for (char32_t code : DecodeUtf8(text)) {
        // U+1F600 minus 0x10000 is 0xF600, giving units D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            out += char16_t(0xD800 | (code >> 10));
            out += char16_t(0xDC00 | (code & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t code = unit;
        // Only a high surrogate directly followed by a low one pairs, and the low one is skipped
        // by the extra increment.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((char32_t(unit - 0xD800) << 10) | char32_t(text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            code = kReplacement; // a surrogate without its partner
        }
        AppendUtf8(out, code);
    }
    return out;
}

// Each decoded code point becomes exactly one byte.
std::string Utf8ToAnsi(const std::string& text) {
    std::string out;
    for (char32_t code : DecodeUtf8(text)) {
        out += AnsiFromCode(code);
    }
    return out;
}

std::string AnsiToUtf8(const std::string& text) {
    std::string out;
    for (char byte : text) {
        const auto value = static_cast<uint8_t>(byte);
        // Every byte has a mapping, so no replacement character is ever produced here.
        AppendUtf8(out, value >= 0x80 && value <= 0x9F ? char32_t(kCp1252Block80[value - 0x80]) : char32_t(value));
    }
    return out;
}

} // namespace platform
