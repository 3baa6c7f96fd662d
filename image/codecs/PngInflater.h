// The PNG reader's own DEFLATE decoder, used when zlib is absent or refuses
// the data. The zlib wrapper is not checked: the two header bytes are
// skipped unread and the Adler-32 trailer is never read.
#pragma once

#include <cstdint>
#include <span>

namespace PngInflater {

// Decodes `input` (zlib header, then DEFLATE blocks) into `output`, whose
// size is the output limit. True when the final block ended without error;
// the output bytes beyond what the stream produced are then 0.
bool Inflate(std::span<uint8_t> output, std::span<const uint8_t> input);

} // namespace PngInflater
