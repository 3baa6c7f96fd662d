// The TGA format: reading true-colour, grey and colour-mapped TGA files, raw
// or run-length encoded.
#pragma once

#include <cstdint>
#include <span>

class cDib32;

namespace cTGAparser {

// True when the host holds the decoded image afterwards. A header this reader
// does not accept leaves the host as it was; damaged pixel data leaves it empty.
bool LoadStream(std::span<const uint8_t> stream, cDib32& cHost);

} // namespace cTGAparser
