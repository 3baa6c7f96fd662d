/*
 * Reads language files into a table and writes them back. A load scans the bytes twice:
 * FileCharset parses every line in the Western code page to find entry 199, then ParseEntryLines
 * parses them again in that character set. Each entry is stored in the TextTable before the
 * visitor sees it. A key that does not convert or falls outside 0 to 200, or a key 0 text other
 * than kSignature, makes the result 1 without stopping the read. ComposeLanguageFile writes the
 * format these readers parse.
 */
#include "langfile/LanguageFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace langfile {

const std::string_view kSignature =
    "Quillex language file: every line below holds a three-digit key, two spaces and one "
    "translated text of the program, in the order the reference file gives.";

bool TextTable::Store(int key, std::string text) {
    if (key < kFirstKey || key > kLastKey) {
        return false;
    }
    texts_[static_cast<size_t>(key - kFirstKey)] = std::move(text);
    return true;
}

// A CR at the very end closes the last line without adding an empty one: "a\r\nb\r" gives "a" and
// "b", while "a\r\rb" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t cr = bytes.find('\r', start);
        if (cr == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, cr - start));
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::string_view TrimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool IsSkippedLine(std::string_view trimmedLine) {
    return trimmedLine.empty() || trimmedLine == "\t" || trimmedLine == "\n" || trimmedLine.front() == ';';
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits, and (when fractions are allowed) a point with more digits.
std::optional<double> ParseNumber(std::string_view field, bool allowFraction) {
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    double value = 0;
    size_t digits = 0;
    for (; i < field.size() && IsDigit(field[i]); ++i, ++digits) {
        value = value * 10 + (field[i] - '0');
    }
    // Fraction digits count toward `digits`, so ".5" gives 0.5 and "5." gives 5, while a lone "."
    // or a bare sign fails.
    if (allowFraction && i < field.size() && field[i] == '.') {
        double scale = 0.1;
        for (++i; i < field.size() && IsDigit(field[i]); ++i, ++digits, scale /= 10) {
            value += (field[i] - '0') * scale;
        }
    }
    if (digits == 0 || i != field.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

// The field is exactly the first four characters and may hold only the number between spaces: "007
// Hello" gives "007 " and key 7, while "7  Hello" gives "7  H" and fails.
std::optional<int16_t> ReadKeyField(std::string_view trimmedLine, KeyRule rule) {
    const std::string_view field = TrimSpaces(trimmedLine.substr(0, 4));
    const std::optional<double> number = ParseNumber(field, rule == KeyRule::RoundFraction);
    if (!number) {
        return std::nullopt;
    }
    // In the default rounding mode halves go to even: "2.5" gives 2 and "3.5" gives 4.
    const double key = std::nearbyint(*number);
    if (key < INT16_MIN || key > INT16_MAX) {
        return std::nullopt;
    }
    return static_cast<int16_t>(key);
}

std::string ReadEntryText(std::string_view trimmedLine, int32_t charset) {
    const std::string_view text = trimmedLine.size() > 4 ? trimmedLine.substr(4) : std::string_view{};
    // Decoded first: in the double-byte code pages "_" can be the second byte of a character.
    std::string decoded = DecodeCodePage(TrimSpaces(text), charset);
    // Replacing byte by byte is enough after decoding, since the UTF-8 bytes of every other
    // character lie above 0x7F and cannot equal "_".
    for (char& c : decoded) {
        if (c == '_') {
            c = '\r';
        }
    }
    return decoded;
}

std::vector<EntryLine> ParseEntryLines(std::string_view bytes, KeyRule rule, int32_t charset) {
    std::vector<EntryLine> entries;
    // A line whose key fails keeps the key before it (0 at the start), so its text replaces that
    // entry's text in the table.
    int currentKey = 0;
    for (std::string_view line : SplitLines(bytes)) {
        line = TrimSpaces(line);
        if (IsSkippedLine(line)) {
            continue;
        }
        const std::optional<int16_t> key = ReadKeyField(line, rule);
        if (key) {
            currentKey = *key;
        }
        entries.push_back(EntryLine{currentKey, key.has_value(), ReadEntryText(line, charset)});
    }
    return entries;
}

int32_t FileCharset(std::string_view bytes, KeyRule rule) {
    // The numbers are ASCII in every code page, so the Western reading finds them;
    // the last line under the key is the one the table keeps.
    std::optional<int32_t> charset;
    // An entry 199 that is not a number resets the choice to nothing, which gives Western.
    for (const EntryLine& entry : ParseEntryLines(bytes, rule, kWesternCharset)) {
        if (entry.key == kCharsetKey) {
            charset = ReadCharsetNumber(entry.text);
        }
    }
    return charset.value_or(kWesternCharset);
}

int16_t LoadLanguageText(std::string_view bytes, TextTable& table, KeyRule rule, const EntryLineVisitor& visit) {
    bool failed = false;
    for (const EntryLine& entry : ParseEntryLines(bytes, rule, FileCharset(bytes, rule))) {
        failed |= !entry.keyRead;
        failed |= !table.Store(entry.key, entry.text);
        if (visit) {
            visit(entry);
        }
    }
    // Checked once all lines are stored, so the last line under key 0 decides.
    failed |= table[kSignatureKey] != kSignature;
    return failed ? 1 : 0;
}

int16_t LoadLanguageFile(const std::string& path, TextTable& table, KeyRule rule, const EntryLineVisitor& visit) {
    if (path.empty()) {
        return 1;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return 1;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // After a read error the bytes read so far still fill the table before 1 is returned.
    const bool readWhole = !file.bad();
    const int16_t result = LoadLanguageText(bytes, table, rule, visit);
    return readWhole ? result : 1;
}

std::string KeyLabel(int key) {
    std::string label = std::to_string(key);
    if (label.size() == 2) {
        label = "0" + label;
    } else if (label.size() == 1) {
        label = "00" + label;
    }
    return label;
}

std::string ComposeLanguageFile(const std::vector<Row>& rows, int32_t charset, const std::string& faceName) {
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        std::string native = rows[i].text;
        for (char& c : native) {
            // The inverse of ReadEntryText, keeping a line break inside one file line.
            if (c == '\r') {
                c = '_';
            }
        }
        text += rows[i].label + "  " + EncodeCodePage(native, charset);
    }
    // These lines follow the rows, so on reading they overrule any row labelled 199 or 200. The
    // number is written in ASCII digits, which the Western first pass of FileCharset finds.
    text += "\r\n" + std::to_string(kCharsetKey) + "  " + std::to_string(charset);
    text += "\r\n" + std::to_string(kFaceNameKey) + "  " + EncodeCodePage(faceName, charset);
    text += "\r\n";
    return text;
}

} // namespace langfile
