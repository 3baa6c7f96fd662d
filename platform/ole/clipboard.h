// The clipboard, through the desktop's clipboard (QClipboard): a picture on
// it counts as a bitmap and a device-independent bitmap, metafile bytes as
// an enhanced metafile or a metafile, a list of local files as a
// dropped-files block of wide names. Without a running
// QGuiApplication the clipboard is empty and cannot be opened.
#pragma once

#include "platform/ole/ole_picture.h"
#include "platform/types.h"

#include <cstdint>

namespace platform {

constexpr uint32_t CF_BITMAP = 2;
constexpr uint32_t CF_METAFILEPICT = 3;
constexpr uint32_t CF_DIB = 8;
constexpr uint32_t CF_ENHMETAFILE = 14;

bool OpenClipboard(HWND owner); // fails while it is open already
// Frees the data GetClipboardData handed out while it was open.
bool CloseClipboard();
bool IsClipboardFormatAvailable(uint32_t format);
// Only while open; the clipboard owns the result. CF_HDROP gives a global
// memory block, CF_BITMAP a bitmap; null when the format is not there and
// for the metafile formats (read them through GetClipboardPicture).
HANDLE GetClipboardData(uint32_t format);

// The clipboard's picture as a picture object: its bitmap, else its
// enhanced metafile, else its metafile; null when it holds none.
PicturePtr GetClipboardPicture();

} // namespace platform
