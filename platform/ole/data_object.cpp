/*
 * Captures at construction whether the drop carried an image and what its local file paths are;
 * later calls never read the QMimeData again. Two name lists are kept: droppedNames_ stays as
 * dropped and feeds the block GetData hands out, while files_ is an editable copy that FilesClear
 * and FilesAdd change without affecting GetData.
 */
#include "platform/ole/data_object.h"

#include "platform/kernel/kernel.h"
#include "platform/ole/clipboard.h"
#include "platform/ole/drop_files.h"

#include <QMimeData>

#include <stdexcept>

namespace platform {

DataObject::DataObject(const QMimeData& data) : hasImage_(data.hasImage()), droppedNames_(DroppedFileNames(data)) {
    // The round trip through the ANSI code page loses characters the page lacks, so an entry in
    // files_ can differ from its droppedNames_ counterpart.
    for (const std::string& name : droppedNames_) files_.push_back(AnsiToUtf8(Utf8ToAnsi(name)));
}

bool DataObject::GetFormat(uint32_t format) const {
    if (format == CF_HDROP) return !droppedNames_.empty();
    if (format == CF_BITMAP || format == CF_DIB) return hasImage_;
    return false;
}

const std::string& DataObject::FilesItem(int32_t index) const {
    if (index < 1 || index > FilesCount()) throw std::out_of_range("Invalid file index");
    // The index counts from 1: item 1 is files_[0].
    return files_[size_t(index) - 1];
}

void DataObject::FilesAdd(const std::string& name, int32_t index) {
    // FilesCount() + 1 is allowed and appends the name.
    if (index < 1 || index > FilesCount() + 1) throw std::out_of_range("Invalid file index");
    files_.insert(files_.begin() + (index - 1), name);
}

int32_t DataObject::GetData(const FORMATETC& format, STGMEDIUM& medium) const {
    // tymed is a bit set, so any request whose set includes TYMED_HGLOBAL passes.
    if (format.cfFormat != CF_HDROP || format.dwAspect != DVASPECT_CONTENT || !(format.tymed & TYMED_HGLOBAL) ||
        droppedNames_.empty())
        return DV_E_FORMATETC;
    // A new block is made on each call, and the receiver frees it.
    const HGLOBAL memory = GlobalDropFiles(droppedNames_);
    if (memory == nullptr) return E_OUTOFMEMORY;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = memory;
    return S_OK;
}

} // namespace platform
