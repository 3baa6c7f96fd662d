// Small metafiles written with libuemf's writer: a picture whose left half
// is a filled rectangle and whose right half is left undrawn. The program
// make_metafile_fixtures writes them once into this folder, so the tests and
// the fuzz corpus read the very same bytes without linking a writer.
#pragma once

#include <string>

namespace metafiles {

// A placeable Windows metafile of 1 x 0.5 inches (96 x 48 pixels) with the
// left half filled red (outline black), or a plain one whose window extent
// gives the size.
bool WriteHalfFilledWmf(const std::string& path, bool placeable);

// An enhanced metafile with a frame of 2540 x 1270 hundredths of a
// millimetre (96 x 48 pixels), the left half filled blue (outline black).
bool WriteHalfFilledEmf(const std::string& path);

// An enhanced metafile of the same size with one line of text in a named
// font, given as glyph indices (which the converter looks up in the font).
bool WriteTextEmf(const std::string& path);

// The same with a taller line of text drawn under a world transform that
// makes it nearly flat and strongly sheared.
bool WriteFlatShearedTextEmf(const std::string& path);

} // namespace metafiles
