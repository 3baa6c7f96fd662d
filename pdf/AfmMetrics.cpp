/*
 * Reads the character widths of an Adobe Font Metrics file, indexed by character code.
 * ParseAfmWidths walks the lines after StartCharMetrics, taking the code from the first semicolon
 * field and the width from the second. A malformed line, a code outside 1 to 255 or a width
 * outside 16 bits throws PDFError. ReadAfmWidths only loads the file's bytes for it.
 */
#include "pdf/AfmMetrics.h"

#include "pdf/PDFError.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pdfwriter {
namespace {

// A lone LF ends a line here as well as CR and CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The second word of a field split at single blanks ("C 65" gives "65").
std::string_view SecondWord(std::string_view field) {
    // Only the first blank splits the field, so "C  65" gives an empty word, which ParseNumber
    // rejects.
    field = Trim(field);
    size_t blank = field.find(' ');
    if (blank == std::string_view::npos) throw PDFError(PDFErrors::SubscriptOutOfRange, "Malformed font metric line");
    std::string_view rest = field.substr(blank + 1);
    return rest.substr(0, rest.find(' '));
}

double ParseNumber(std::string_view word) {
    double value = 0;
    // The whole word must convert: "722" passes, while "722;" or an empty word throws.
    auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || result.ec != std::errc() || result.ptr != word.data() + word.size())
        throw PDFError(PDFErrors::TypeMismatch, "Font metric value is not a number");
    return value;
}

} // namespace

AfmWidths ParseAfmWidths(std::string_view text) {
    AfmWidths widths{};
    bool reading = false;
    int firstCode = -1;
    int previousCode = 255;
    int lastCode = 255;
    for (std::string_view line : SplitLines(text)) {
        if (line.find("StartCharMetrics") != std::string_view::npos) {
            reading = true;
            continue;
        }
        // A line such as "C -1 ; WX 250 ;" ends the reading just like EndCharMetrics, and the last
        // code read becomes the upper bound.
        if (line.find("EndCharMetrics") != std::string_view::npos || line.find("-1 ;") != std::string_view::npos) {
            lastCode = previousCode;
            break;
        }
        if (!reading) continue;
        size_t semicolon = line.find(';');
        if (semicolon == std::string_view::npos)
            throw PDFError(PDFErrors::SubscriptOutOfRange, "Malformed font metric line");
        std::string_view widthField = line.substr(semicolon + 1);
        widthField = widthField.substr(0, widthField.find(';'));
        // For "C 65 ; WX 722.6 ; N A ;" the code field gives 65 and the width field gives
        // floor(722.6) = 722. Codes round to the nearest value, while widths round down, so -0.5
        // gives -1.
        double code = std::nearbyint(ParseNumber(SecondWord(line.substr(0, semicolon))));
        double width = std::floor(ParseNumber(SecondWord(widthField)));
        if (code < 1 || code > 255) throw PDFError(PDFErrors::SubscriptOutOfRange, "Font metric code out of range");
        if (width < -32768 || width > 32767) throw PDFError(PDFErrors::Overflow, "Font metric width out of range");
        previousCode = static_cast<int>(code);
        if (firstCode < 0) firstCode = previousCode;
        widths[previousCode] = static_cast<int16_t>(width);
    }
    // Codes below the first one read or above the last one read are cleared. Without an end marker
    // the upper bound stays 255.
    for (int code = 1; code < 256; ++code)
        if (code < firstCode || code > lastCode) widths[code] = 0;
    return widths;
}

AfmWidths ReadAfmWidths(const std::filesystem::path& file) {
    std::error_code error;
    std::ifstream in;
    // The error-code overload does not throw, so a missing path leaves the stream closed and
    // becomes FileNotFound.
    if (std::filesystem::is_regular_file(file, error)) in.open(file, std::ios::binary);
    if (!in.is_open()) throw PDFError(PDFErrors::FileNotFound, "File not found: " + file.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseAfmWidths(text);
}

} // namespace pdfwriter
