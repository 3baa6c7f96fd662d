#include "langfile/CodePage.h"

#include "platform/kernel/kernel.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <utility>

namespace langfile {

namespace {

struct CharsetCodePage {
    int32_t charset;
    std::string_view name;
};

// The character sets of the font dialog's scripts and the Windows code page of each.
constexpr std::array<CharsetCodePage, 15> kCodePages = {{
    {0, "CP1252"},
    {1, "CP1252"},
    {238, "CP1250"},
    {204, "CP1251"},
    {161, "CP1253"},
    {162, "CP1254"},
    {177, "CP1255"},
    {178, "CP1256"},
    {186, "CP1257"},
    {163, "CP1258"},
    {222, "CP874"},
    {128, "CP932"},
    {129, "CP949"},
    {134, "CP936"},
    {136, "CP950"},
}};
constexpr std::string_view kWindows1252 = "CP1252";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool IsWindows1252(int32_t charset) { return CodePageName(charset) == kWindows1252; }

// The bytes of the UTF-8 character that `text` starts with: as many as its
// lead byte announces and the continuation bytes after it hold, at least one.
size_t Utf8CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const size_t announced = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 ? 2 : 1;
    size_t length = 1;
    while (length < announced && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

// One conversion through iconv. `onFailure` is called at a sequence the
// target cannot take (or the source does not define) and returns how many
// input bytes to pass over after appending its replacement to the output.
template <typename OnFailure>
std::string Convert(std::string_view input, const char* to, const char* from, bool& lossless, OnFailure onFailure) {
    lossless = true;
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        lossless = false;
        return {};
    }
    std::string output;
    std::array<char, 1024> buffer{};
    auto* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (true) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        // With the input used up, a last call hands over what the converter still holds.
        const bool flushing = inLeft == 0;
        const size_t result = flushing ? iconv(converter, nullptr, nullptr, &out, &outLeft)
                                       : iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        output.append(buffer.data(), size_t(out - buffer.data()));
        if (result == size_t(-1) && error == E2BIG) {
            continue;
        }
        if (flushing) {
            break;
        }
        if (result == size_t(-1)) {
            // EILSEQ or EINVAL: the sequence at `in` cannot be converted.
            lossless = false;
            const size_t skipped = std::min(onFailure(output, std::string_view(in, inLeft)), inLeft);
            in += skipped;
            inLeft -= skipped;
        }
    }
    iconv_close(converter);
    return output;
}

std::string Encode(std::string_view utf8, int32_t charset, bool& lossless) {
    if (IsWindows1252(charset)) {
        const std::string ansi = platform::Utf8ToAnsi(std::string(utf8));
        lossless = platform::AnsiToUtf8(ansi) == utf8;
        return ansi;
    }
    return Convert(utf8, std::string(CodePageName(charset)).c_str(), "UTF-8", lossless,
                   [](std::string& output, std::string_view rest) {
                       output += '?';
                       return Utf8CharacterLength(rest);
                   });
}

} // namespace

bool IsLatinCharset(int32_t charset) {
    return charset == 1 || std::find(kLatinCharsets.begin(), kLatinCharsets.end(), charset) != kLatinCharsets.end();
}

std::string_view CodePageName(int32_t charset) {
    for (const CharsetCodePage& entry : kCodePages) {
        if (entry.charset == charset) {
            return entry.name;
        }
    }
    return kWindows1252;
}

std::string DecodeCodePage(std::string_view bytes, int32_t charset) {
    if (IsWindows1252(charset)) {
        return platform::AnsiToUtf8(std::string(bytes));
    }
    bool lossless = true;
    return Convert(bytes, "UTF-8", std::string(CodePageName(charset)).c_str(), lossless,
                   [](std::string& output, std::string_view) {
                       output += kReplacementCharacter;
                       return size_t(1);
                   });
}

std::string EncodeCodePage(std::string_view utf8, int32_t charset) {
    bool lossless = true;
    return Encode(utf8, charset, lossless);
}

bool CodePageHolds(std::string_view utf8, int32_t charset) {
    bool lossless = true;
    const std::string bytes = Encode(utf8, charset, lossless);
    return lossless && DecodeCodePage(bytes, charset) == utf8;
}

std::optional<int32_t> ReadCharsetNumber(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace langfile
