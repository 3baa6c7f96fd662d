/*
 * Memory streams over movable global blocks, and CLSIDs read from braced text. A stream reads and
 * writes at one position, locking its block for each copy. A stream that owns its block grows by
 * replacing it with a larger one, so after writing, the block must be fetched again through
 * GetHGlobalFromStream rather than kept from creation. A stream starts with one reference, and the
 * last Release deletes it, freeing the block too when it owns it.
 */
#include "platform/gdiplus/gdiplus_ole.h"

#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstring>

namespace platform {

IStream::IStream(HGLOBAL block, bool deleteOnRelease) : block_(block), deleteOnRelease_(deleteOnRelease) {}

IStream::~IStream() {
    // A stream that does not own its block leaves it to the caller.
    if (deleteOnRelease_) GlobalFree(block_);
}

void IStream::Release() {
    if (--references_ == 0) delete this;
}

uint64_t IStream::Size() const { return GlobalSize(block_); }

HRESULT IStream::Read(void* buffer, uint32_t count, uint32_t* read) {
    // At or past the end, a read yields 0 bytes and still returns S_OK.
    const uint64_t available = Size() > position_ ? Size() - position_ : 0;
    const uint32_t n = uint32_t(std::min<uint64_t>(count, available));
    if (n > 0) {
        const auto* memory = static_cast<const uint8_t*>(GlobalLock(block_));
        // A block that will not lock fails with the position unchanged.
        if (!memory) return E_INVALIDARG;
        std::memcpy(buffer, memory + position_, n);
        GlobalUnlock(block_);
    }
    position_ += n;
    if (read) *read = n;
    return S_OK;
}

HRESULT IStream::Write(const void* buffer, uint32_t count, uint32_t* written) {
    if (written) *written = 0;
    // The 64-bit position plus a 32-bit count cannot overflow here.
    const uint64_t end = position_ + count;
    if (end > Size()) {
        // Only a block the stream owns may be replaced by a larger one; the
        // new handle is what GetHGlobalFromStream hands out from then on.
        if (!deleteOnRelease_) return STG_E_MEDIUMFULL;
        // The new block is exactly end bytes, keeping the block the same size as the stream.
        HGLOBAL larger = GlobalAlloc(GMEM_MOVEABLE, size_t(end));
        if (!larger) return E_OUTOFMEMORY;
        if (Size() > 0) {
            std::memcpy(GlobalLock(larger), GlobalLock(block_), size_t(Size()));
            GlobalUnlock(block_);
            GlobalUnlock(larger);
        }
        // Any handle kept from before the write now refers to freed memory.
        GlobalFree(block_);
        block_ = larger;
    }
    if (count > 0) {
        auto* memory = static_cast<uint8_t*>(GlobalLock(block_));
        if (!memory) return E_INVALIDARG;
        std::memcpy(memory + position_, buffer, count);
        GlobalUnlock(block_);
    }
    position_ = end;
    if (written) *written = count;
    return S_OK;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL block, bool deleteOnRelease, IStream** stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (!block) {
        block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!block) return E_OUTOFMEMORY;
    } else if (!GlobalLock(block)) {
        return E_INVALIDARG;
    } else {
        GlobalUnlock(block);
    }
    *stream = new IStream(block, deleteOnRelease);
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block) {
    if (!stream || !block) return E_INVALIDARG;
    *block = stream->Block();
    return S_OK;
}

namespace {

// The value of `digits` hexadecimal characters from `text[at]`, or -1.
int64_t HexField(const std::u16string& text, size_t at, size_t digits) {
    int64_t value = 0;
    // The caller keeps at + digits inside text; CLSIDFromString checks for 38 characters first.
    for (size_t i = at; i < at + digits; ++i) {
        const char16_t c = text[i];
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        if (digit < 0) return -1;
        // At most 8 digits are read, so the value stays at or below 0xFFFFFFFF.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

HRESULT CLSIDFromString(const std::u16string& text, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-')
        return CO_E_CLASSSTRING;
    CLSID result;
    const int64_t d1 = HexField(text, 1, 8), d2 = HexField(text, 10, 4), d3 = HexField(text, 15, 4);
    if (d1 < 0 || d2 < 0 || d3 < 0) return CO_E_CLASSSTRING;
    result.Data1 = uint32_t(d1);
    result.Data2 = uint16_t(d2);
    result.Data3 = uint16_t(d3);
    // Data4 takes two bytes after the third hyphen and six after the fourth; the offsets skip the
    // hyphen at position 24.
    const size_t byteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        const int64_t b = HexField(text, byteAt[i], 2);
        if (b < 0) return CO_E_CLASSSTRING;
        result.Data4[i] = uint8_t(b);
    }
    *clsid = result;
    return S_OK;
}

} // namespace platform
