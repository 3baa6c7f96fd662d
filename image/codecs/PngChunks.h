// Walking the chunks of PNG data: each chunk's stated length is checked
// against the bytes that remain before anything of it is read.
#pragma once

#include "platform/png_signature.h"
#include "platform/types.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

using platform::kPngSignature;

struct PngChunk {
    uint32_t length = 0;
    std::span<const uint8_t> typeAndData; // 4 type bytes, then `length` data bytes
    uint32_t storedCrc = 0;

    bool Is(const char (&type)[5]) const {
        return typeAndData[0] == uint8_t(type[0]) && typeAndData[1] == uint8_t(type[1]) &&
               typeAndData[2] == uint8_t(type[2]) && typeAndData[3] == uint8_t(type[3]);
    }
    std::span<const uint8_t> data() const { return typeAndData.subspan(4); }
};

// The source of the chunks, positioned after the signature.
class PngChunkSource {
public:
    virtual ~PngChunkSource() = default;
    // The next chunk, or false when the remaining bytes cannot hold one.
    virtual bool Next(PngChunk& chunk) = 0;
};

// Chunks lying in memory; they are read where they lie.
class PngMemoryChunks : public PngChunkSource {
public:
    explicit PngMemoryChunks(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool Next(PngChunk& chunk) override;

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = kPngSignature.size();
};

// Chunks read one at a time from an open file; only the current one is held.
class PngFileChunks : public PngChunkSource {
public:
    PngFileChunks(platform::HANDLE file, int64_t fileSize) : file_(file), remaining_(fileSize - 8) {}
    bool Next(PngChunk& chunk) override;

private:
    platform::HANDLE file_;
    int64_t remaining_;
    std::vector<uint8_t> buffer_;
};
