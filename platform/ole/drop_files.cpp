/*
 * Builds and reads the dropped-files block. Names arrive as UTF-8 from QMimeData's local-file URLs
 * and are written as UTF-16 little-endian names after a DROPFILES header, optionally in movable
 * global memory. ReadDropFiles parses a block of either character width without reading past its
 * end. DragQueryFileA answers count and name queries on a global block through ReadDropFiles,
 * turning wide names into the ANSI code page.
 */
#include "platform/ole/drop_files.h"

#include "platform/kernel/kernel.h"
#include "platform/little_endian.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace platform {

std::vector<std::string> DroppedFileNames(const QMimeData& data) {
    std::vector<std::string> names;
    // Non-local URLs are skipped, so a drop of only web links gives an empty list.
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    return names;
}

std::vector<uint8_t> MakeDropFilesBlock(const std::vector<std::string>& names) {
    std::u16string list;
    for (const std::string& name : names) {
        list += Utf8ToUtf16(name);
        list += u'\0';
    }
    // The extra zero ends the list. For names {"a"} the list is a, 0, 0: 6 bytes after the 20-byte
    // header, 26 in all.
    list += u'\0';
    // The default pFiles of 20 puts the names right after the header.
    DROPFILES header;
    header.fWide = 1;
    std::vector<uint8_t> block(sizeof header + list.size() * 2);
    std::memcpy(block.data(), &header, sizeof header);
    // Each unit is stored little-endian whatever the host's byte order, as ReadDropFiles reads it.
    for (size_t i = 0; i < list.size(); ++i) StoreLE16(&block[sizeof header + 2 * i], list[i]);
    return block;
}

HGLOBAL GlobalDropFiles(const std::vector<std::string>& names) {
    const std::vector<uint8_t> block = MakeDropFilesBlock(names);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
    if (memory == nullptr) return nullptr;
    std::memcpy(GlobalLock(memory), block.data(), block.size());
    GlobalUnlock(memory);
    return memory;
}

std::optional<DropFilesNames> ReadDropFiles(std::span<const uint8_t> block, size_t maxNames) {
    if (block.size() < sizeof(DROPFILES)) return std::nullopt;
    DROPFILES header;
    std::memcpy(&header, block.data(), sizeof header);
    DropFilesNames result;
    result.wide = header.fWide != 0;
    const size_t unit = result.wide ? 2 : 1;
    // pFiles comes from the block itself; an offset at or past the end yields no names rather than
    // a read outside the block.
    size_t at = header.pFiles;
    while (result.names.size() < maxNames && at < block.size()) {
        std::u16string wideName;
        std::string narrowName;
        bool terminated = false;
        // at + unit <= size keeps both bytes of a wide character inside the block; a trailing odd
        // byte is ignored.
        for (; at + unit <= block.size(); at += unit) {
            const char16_t c = result.wide ? char16_t(block[at] | (block[at + 1] << 8)) : char16_t(block[at]);
            if (c == 0) {
                terminated = true;
                at += unit;
                break;
            }
            if (result.wide) wideName += c;
            else narrowName += char(c);
        }
        const bool empty = result.wide ? wideName.empty() : narrowName.empty();
        // An empty name ends the list, and a last name with no terminating zero is dropped rather
        // than returned in part.
        if (!terminated || empty) break;
        result.names.push_back(result.wide ? Utf16ToUtf8(wideName) : narrowName);
    }
    return result;
}

uint32_t DragQueryFileA(HGLOBAL drop, uint32_t index, char* buffer, uint32_t size) {
    const auto* memory = static_cast<const uint8_t*>(GlobalLock(drop));
    if (memory == nullptr) return 0;
    const std::optional<DropFilesNames> list = ReadDropFiles({memory, GlobalSize(drop)});
    GlobalUnlock(drop);
    if (!list) return 0;
    if (index == 0xFFFFFFFF) return uint32_t(list->names.size());
    if (index >= list->names.size()) return 0;
    const std::string& stored = list->names[index];
    // ReadDropFiles turned wide names into UTF-8, so they go back to ANSI here; narrow names are
    // already ANSI bytes.
    const std::string name = list->wide ? Utf8ToAnsi(stored) : stored;
    if (buffer == nullptr) return uint32_t(name.size());
    if (size == 0) return 0;
    // Truncated so that the terminator fits: with size 5 and the name "abcdefg", "abcd" is copied,
    // then a zero, and 4 is returned.
    const size_t copied = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
    return uint32_t(copied);
}

} // namespace platform
