/*
 * Turns UTF-8 text into the byte forms the PDF writer emits: Windows-1252 for content-stream text,
 * percent-escaped bytes for URIs, and text strings in PDFDocEncoding or else UTF-16BE with a
 * byte-order mark. Decoding goes through DecodeOrQuestionMarks, which makes each bad sequence a
 * '?'. The URI and text-string results pass through EscapeLiteral last, so they can sit inside
 * parentheses.
 */
#include "pdf/PDFTextEncoding.h"

#include <array>
#include <cstdint>
#include <optional>

namespace pdfwriter {
namespace {

// Code points of the bytes 0x80-0x9F in Windows-1252; 0 where unassigned.
constexpr std::array<char32_t, 32> kHighControls = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF keep their value, and table index i gives byte 0x80
// + i. Anything else, U+0080 to U+009F included, becomes '?'.
char AnsiByte(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
    for (size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == code && code != 0) return static_cast<char>(0x80 + i);
    return '?';
}

// Decodes one UTF-8 sequence at `pos`, advancing it; false for a bad one
// (then `pos` has moved past the offending byte).
bool DecodeUtf8(const std::string& text, size_t& pos, char32_t& code) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(pos++);
    int extra;
    if (lead < 0x80) {
        code = lead;
        return true;
    }
    // The lead byte's high bits give the number of continuation bytes and its low bits the first
    // payload bits. A stray continuation byte or a lead of 0xF8 or above fails.
    if ((lead & 0xE0) == 0xC0) {
        code = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        code = lead & 0x0F;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        code = lead & 0x07;
        extra = 3;
    } else return false;
    for (int i = 0; i < extra; ++i) {
        // A missing or wrong continuation byte is not consumed, so it is read afresh as the next
        // lead.
        if (pos >= text.size() || (byte(pos) & 0xC0) != 0x80) return false;
        code = (code << 6) | (byte(pos++) & 0x3F);
    }
    // Overlong forms fail (C0 80 decodes to 0, below 0x80), as do values past U+10FFFF and
    // surrogates. Their bytes are already consumed, so the whole sequence gives one '?'.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    return code >= kSmallest[extra] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// Code points of the PDFDocEncoding bytes 0x18-0x1F and 0x80-0xA0 that differ from Latin-1; 0 where undefined.
constexpr std::array<char32_t, 8> kDocAccents = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr std::array<char32_t, 33> kDocHigh = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                               0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                               0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                               0x0142, 0x0153, 0x0161, 0x017E, 0,      0x20AC};

// The PDFDocEncoding byte of a code point; nothing when the encoding has none.
std::optional<char> DocEncodingByte(char32_t code) {
    // Tab, LF, CR, printable ASCII and 0xA1 to 0xFF except 0xAD keep their value. The tables give
    // byte 0x18 + i or 0x80 + i for index i, and zero entries never match.
    if (code == '\t' || code == '\n' || code == '\r' || (code >= 0x20 && code < 0x7F) ||
        (code >= 0xA1 && code <= 0xFF && code != 0xAD))
        return static_cast<char>(code);
    for (size_t i = 0; i < kDocAccents.size(); ++i)
        if (kDocAccents[i] == code) return static_cast<char>(0x18 + i);
    for (size_t i = 0; i < kDocHigh.size(); ++i)
        if (kDocHigh[i] == code && code != 0) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Every DecodeUtf8 call consumes at least one byte, so the loop ends: the bytes C3 28 give '?' and
// then '('.
std::u32string DecodeOrQuestionMarks(const std::string& utf8) {
    std::u32string codes;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t code = 0;
        codes += DecodeUtf8(utf8, pos, code) ? code : U'?';
    }
    return codes;
}

// Beyond the BMP, 20 bits split into a surrogate pair: U+1F600 becomes F600, which gives D83D
// DE00.
void AppendUtf16BE(std::string& out, char32_t code) {
    const auto unit = [&out](uint32_t value) {
        out += static_cast<char>(value >> 8);
        out += static_cast<char>(value & 0xFF);
    };
    if (code < 0x10000) {
        unit(code);
        return;
    }
    code -= 0x10000;
    unit(0xD800 | (code >> 10));
    unit(0xDC00 | (code & 0x3FF));
}

} // namespace

// Nothing is escaped here; PDFTextOut escapes the result itself.
std::string ToAnsi(const std::string& utf8) {
    std::string ansi;
    ansi.reserve(utf8.size());
    for (char32_t code : DecodeOrQuestionMarks(utf8)) ansi += AnsiByte(code);
    return ansi;
}

// Each byte below 0x20 or from 0x7F up becomes %XX, so é (C3 A9) becomes %C3%A9. Space and '%'
// stay as they are.
std::string UriLiteral(const std::string& utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    uri.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0F];
        } else {
            uri += c;
        }
    }
    return EscapeLiteral(uri);
}

// Backslash and parentheses get a backslash. CR is written as backslash-r, because a raw
// end-of-line inside a literal string is read as LF; LF stays raw.
std::string EscapeLiteral(const std::string& ansi) {
    std::string escaped;
    escaped.reserve(ansi.size());
    for (char c : ansi) {
        if (c == '\r') {
            escaped += "\\r";
            continue;
        }
        if (c == '\\' || c == '(' || c == ')') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The first code point without a PDFDocEncoding byte discards the bytes so far and writes the
// whole text as UTF-16BE after FE FF. Escaping comes afterwards, because those bytes can equal
// '(', ')', backslash or CR.
std::string TextStringLiteral(const std::string& utf8) {
    const std::u32string codes = DecodeOrQuestionMarks(utf8);
    std::string bytes;
    for (char32_t code : codes) {
        const std::optional<char> docByte = DocEncodingByte(code);
        if (!docByte) {
            bytes = "\xFE\xFF";
            for (char32_t wide : codes) AppendUtf16BE(bytes, wide);
            break;
        }
        bytes += *docByte;
    }
    return EscapeLiteral(bytes);
}

// The search restarts one byte past each match, so overlaps count: "aa" occurs twice in "aaa". An
// empty part gives 0.
int CountOccurrences(const std::string& text, const std::string& part) {
    if (part.empty()) return 0;
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

} // namespace pdfwriter
