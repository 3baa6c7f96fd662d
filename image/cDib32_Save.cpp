// Saving: the overwrite question and the save operations with their writers.
#include "cDib32.h"

#include "UserQuestions.h"
#include "cBMPparser.h"
#include "modParsers.h"

#include "platform/kernel.h"

using namespace platform;

bool cDib32::ConfirmOverwrite(const std::string& Filename, bool PromptOverwrite) {
    if (Filename.empty() || !bitmap_) return false;
    try {
        if (!modParsers::FileExists(Filename, UseWideCalls())) return true;
        if (PromptOverwrite && !AskOverwrite()) return false;
        // The old file stays until a writer has the new one complete beside it;
        // only its read-only, hidden and system attributes go now.
        const std::u16string name = Utf8ToUtf16(Filename);
        const uint32_t attributes = GetFileAttributesW(name);
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
        return SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL);
    } catch (const std::exception&) {
        return false;
    }
}

bool cDib32::SaveToFile_Bitmap(const std::string& Filename, bool KeepPreMultipliedPixels,
                               COLORREF TransparentFillColor, bool PromptOverwrite) {
    if (!ConfirmOverwrite(Filename, PromptOverwrite)) return false;
    ByteArray unused;
    return cBMPparser::SaveAsBMP(*this, Filename, unused, KeepPreMultipliedPixels, TransparentFillColor);
}

bool cDib32::SaveToStream_Bitmap(ByteArray& outStream, bool KeepPreMultipliedPixels, COLORREF TransparentFillColor) {
    if (!bitmap_) return false;
    return cBMPparser::SaveAsBMP(*this, "", outStream, KeepPreMultipliedPixels, TransparentFillColor);
}
