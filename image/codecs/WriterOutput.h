// Where a finished file goes: to disk, replacing the target only once the new
// file is complete beside it, or into the caller's byte array.
#pragma once

#include "image/ByteArray.h"
#include "platform/kernel/safe_file_write.h"

#include <cstdint>
#include <string>
#include <vector>

// True when the bytes reached their place. With a name the file is written;
// without one `outStream` receives them (lower bound 0, exact length).
inline bool DeliverWriterOutput(const std::string& Filename, ByteArray& outStream, std::vector<uint8_t>&& bytes) {
    if (!Filename.empty()) return ReplaceFileContents(Filename, bytes);
    outStream = ByteArray(std::move(bytes), 0);
    return true;
}
