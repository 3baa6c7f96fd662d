// The data object a window receives with a drop, made from the drop's
// QMimeData: the formats it offers, its list of file names, and the raw
// get-data call that hands out the dropped-files block.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

class QMimeData;

namespace platform {

constexpr uint32_t DVASPECT_CONTENT = 1;
constexpr uint32_t TYMED_HGLOBAL = 1;
constexpr int32_t S_OK = 0;
constexpr int32_t DV_E_FORMATETC = int32_t(0x80040064);
constexpr int32_t E_OUTOFMEMORY = int32_t(0x8007000E);

struct FORMATETC {
    uint16_t cfFormat = 0;
    void* ptd = nullptr; // target device
    uint32_t dwAspect = DVASPECT_CONTENT;
    int32_t lindex = -1;
    uint32_t tymed = TYMED_HGLOBAL;
};

struct STGMEDIUM {
    uint32_t tymed = 0;
    HGLOBAL hGlobal = nullptr; // the receiver frees it
};

class DataObject {
public:
    explicit DataObject(const QMimeData& data);

    bool GetFormat(uint32_t format) const;

    // The file list, from 1. Its names start out as the narrow list gives
    // them: passed through the ANSI code page, so characters outside it are lost.
    int32_t FilesCount() const { return int32_t(files_.size()); }
    // Raises std::out_of_range outside 1 to FilesCount().
    const std::string& FilesItem(int32_t index) const;
    void FilesClear() { files_.clear(); }
    // Inserts before position `index` (1 to FilesCount() + 1).
    void FilesAdd(const std::string& name, int32_t index);

    // The dropped-files block (CF_HDROP, content aspect, global memory) with
    // the names in full; DV_E_FORMATETC for anything else.
    int32_t GetData(const FORMATETC& format, STGMEDIUM& medium) const;

private:
    bool hasImage_ = false;
    std::vector<std::string> droppedNames_; // UTF-8, in full
    std::vector<std::string> files_;
};

} // namespace platform
