// Character widths from an AFM font-metric file, indexed by character code.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pdfwriter {

// Widths in thousandths of the font size for codes 1..255 (entry 0 unused).
using AfmWidths = std::array<int16_t, 256>;

// Reads the encoded characters' widths from metric text. Lines end at CR, LF
// or CR LF. Reading starts after "StartCharMetrics" and stops at the first
// line holding "EndCharMetrics" or "-1 ;" (the unencoded characters follow
// the encoded ones). A malformed metric line is an error, not a guess.
AfmWidths ParseAfmWidths(std::string_view text);

// Reads and parses the file; a missing file is a file-not-found error.
AfmWidths ReadAfmWidths(const std::filesystem::path& file);

} // namespace pdfwriter
