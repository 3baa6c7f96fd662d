// The dropped-files block: the file list that a drop or the clipboard hands
// over, a 20-byte header followed by zero-terminated names and one more zero.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QMimeData;

namespace platform {

constexpr uint32_t CF_HDROP = 15;

struct DROPFILES {
    uint32_t pFiles = sizeof(DROPFILES); // offset of the first name from the block's start
    int32_t ptX = 0;                     // drop point
    int32_t ptY = 0;
    uint32_t fNC = 0;   // dropped on the non-client area
    uint32_t fWide = 0; // names of 16-bit characters
};
static_assert(sizeof(DROPFILES) == 20);

// The local files a drop or the clipboard lists (UTF-8 paths).
std::vector<std::string> DroppedFileNames(const QMimeData& data);

// A block listing the names (UTF-8) as wide names.
std::vector<uint8_t> MakeDropFilesBlock(const std::vector<std::string>& names);
// The same block in global memory, which the receiver frees; null without memory.
HGLOBAL GlobalDropFiles(const std::vector<std::string>& names);

// The names of a block, at most `maxNames` of them; every read stays inside
// the block. Reading stops at the list's end (an empty name), at a name
// without its terminating zero, and at the end of the block. Wide names come
// back as UTF-8, narrow ones as the block's ANSI bytes. Nothing when the
// block is shorter than its header.
struct DropFilesNames {
    bool wide = false;
    std::vector<std::string> names;
};
std::optional<DropFilesNames> ReadDropFiles(std::span<const uint8_t> block, size_t maxNames = SIZE_MAX);

// Index 0xFFFFFFFF: the number of names. Otherwise name `index` in the ANSI
// code page: its length without the zero when `buffer` is null, else the
// characters copied (at most size - 1, then a zero).
uint32_t DragQueryFileA(HGLOBAL drop, uint32_t index, char* buffer, uint32_t size);

} // namespace platform
