// Pictures from the clipboard, and from file lists that were dropped onto a
// window or copied to the clipboard. The wide names are read from the
// dropped-files block itself, so names outside the ANSI code page survive.
#include "image/cDib32.h"

#include "platform/kernel/kernel.h"
#include "platform/ole/clipboard.h"
#include "platform/ole/data_object.h"
#include "platform/ole/drop_files.h"

using namespace platform;

namespace {

// The names of a locked dropped-files block, read within its size.
std::optional<DropFilesNames> ReadLockedNames(HGLOBAL block, size_t maxNames) {
    // Names are copied out while the block is locked, so they stay valid after the unlock.
    // ReadDropFiles is bounded by the block's size.
    const auto* memory = static_cast<const uint8_t*>(GlobalLock(block));
    if (memory == nullptr) return std::nullopt;
    std::optional<DropFilesNames> names = ReadDropFiles({memory, GlobalSize(block)}, maxNames);
    GlobalUnlock(block);
    return names;
}

} // namespace

bool cDib32::LoadPicture_ClipBoard() {
    try {
        // Other clipboard formats are refused before any picture is fetched.
        const bool offered = IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB) ||
                             IsClipboardFormatAvailable(CF_ENHMETAFILE) || IsClipboardFormatAvailable(CF_METAFILEPICT);
        if (!offered) return false;
        const PicturePtr picture = GetClipboardPicture();
        return picture && LoadPicture_StdPicture(picture.get());
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the CF_HDROP block. When it holds wide names, they replace the data object's file list
// with 1-based indices; otherwise that list is left as it was. It returns true whenever the data
// was fetched, and the block is freed on that path.
bool cDib32::GetDroppedFileNames(DataObject* OLEDragDrop_DataObject) {
    if (!OLEDragDrop_DataObject || !OLEDragDrop_DataObject->GetFormat(CF_HDROP)) return false;
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    STGMEDIUM medium;
    if (OLEDragDrop_DataObject->GetData(format, medium) != S_OK || !medium.hGlobal) return false;

    // The object's own file count caps how many names are read from the block.
    const int32_t count = OLEDragDrop_DataObject->FilesCount();
    const std::optional<DropFilesNames> block = ReadLockedNames(medium.hGlobal, size_t(count));
    if (block && block->wide) {
        OLEDragDrop_DataObject->FilesClear();
        for (size_t i = 0; i < block->names.size(); ++i)
            OLEDragDrop_DataObject->FilesAdd(block->names[i], int32_t(i) + 1);
    }
    GlobalFree(medium.hGlobal);
    return true;
}

bool cDib32::LoadPicture_DropedFiles(DataObject* DragDrop_DataObject, int32_t FileIndex, int32_t iconCx, int32_t iconCy,
                                     bool SaveFormat, int32_t iconBitDepth) {
    if (!GetDroppedFileNames(DragDrop_DataObject)) return false;
    // FileIndex is 1-based, matching the indices given by FilesAdd.
    if (FileIndex < 1 || FileIndex > DragDrop_DataObject->FilesCount()) return false;
    return LoadPicture_File(DragDrop_DataObject->FilesItem(FileIndex), iconCx, iconCy, SaveFormat, iconBitDepth);
}

int32_t cDib32::GetPastedFileNames(std::vector<std::string>& ListOfFiles) {
    if (!OpenClipboard(nullptr)) return 0;
    const auto block = static_cast<HGLOBAL>(GetClipboardData(CF_HDROP));
    // Passing 0xFFFFFFFF as the index makes DragQueryFileA return the number of files.
    const uint32_t count = block ? DragQueryFileA(block, 0xFFFFFFFF, nullptr, 0) : 0;
    std::optional<DropFilesNames> names;
    if (count > 0) names = ReadLockedNames(block, count);
    if (names) {
        ListOfFiles.clear();
        if (names->wide) {
            ListOfFiles = std::move(names->names);
        } else {
            for (uint32_t i = 0; i < count; ++i) {
                // The length query excludes the terminator, so 1 is added for the buffer. The
                // resize then trims the string to the copied length.
                std::string name(DragQueryFileA(block, i, nullptr, 0) + 1, '\0');
                name.resize(DragQueryFileA(block, i, name.data(), uint32_t(name.size())));
                // ANSI names are converted to UTF-8 to match the wide names.
                ListOfFiles.push_back(AnsiToUtf8(name));
            }
        }
    }
    // The clipboard is closed on every path that opened it.
    CloseClipboard();
    return names ? int32_t(ListOfFiles.size()) : 0;
}

bool cDib32::LoadPicture_PastedFiles(int32_t FileIndex, int32_t iconCx, int32_t iconCy, bool SaveFormat,
                                     int32_t iconBitDepth, int32_t* FileCount) {
    std::vector<std::string> names;
    const int32_t count = GetPastedFileNames(names);
    if (FileCount) *FileCount = count;
    // Index 0 is accepted for a count-only call, and the names themselves are 1-based.
    if (FileIndex < 0 || FileIndex > count) return false;
    if (FileIndex == 0) return true; // the caller only asked for the count
    return LoadPicture_File(names[size_t(FileIndex) - 1], iconCx, iconCy, SaveFormat, iconBitDepth);
}
