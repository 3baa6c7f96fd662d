// Number texts of the PDF file. Every form uses "." as decimal separator
// whatever the process locale, so a document reads the same everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace pdfwriter {

// v rounded to `decimals` places, exact ties away from zero, at least one
// digit before the point; 0 decimals keep the point ("12."). A result that
// rounds to zero carries no minus sign.
std::string FormatNumber(double v, int decimals);

// The shortest text with up to 15 significant digits (595.28, 612), never
// in exponent form (1.1e-13 is written 0.00000000000011).
std::string GeneralNumber(double v);

// An offset left-padded with zeros to 10 digits.
std::string PadOffset(int64_t offset);

// Round half to even into the 16-bit range; beyond it an overflow error.
int16_t ToInt16(double v);

// Round half to even into the 32-bit range; beyond it an overflow error.
int32_t ToInt32(double v);

} // namespace pdfwriter
