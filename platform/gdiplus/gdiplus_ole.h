// The OLE pieces that GDI+'s callers use with it: memory streams over movable
// global memory, and GUIDs read from their text form.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

namespace platform {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = int32_t(0x80070057);
constexpr HRESULT E_OUTOFMEMORY = int32_t(0x8007000E);
constexpr HRESULT CO_E_CLASSSTRING = int32_t(0x800401F3);
constexpr HRESULT STG_E_MEDIUMFULL = int32_t(0x80030070);

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
    friend bool operator==(const GUID&, const GUID&) = default;
};
using CLSID = GUID;

// A byte stream with a position. Memory streams hold their bytes in one
// global memory block; a stream that owns its block grows it as it is
// written, so the block always holds exactly the stream's bytes.
class IStream {
public:
    IStream(HGLOBAL block, bool deleteOnRelease);
    ~IStream();
    IStream(const IStream&) = delete;
    IStream& operator=(const IStream&) = delete;

    void AddRef() { ++references_; }
    void Release();
    HRESULT Read(void* buffer, uint32_t count, uint32_t* read);
    HRESULT Write(const void* buffer, uint32_t count, uint32_t* written);
    uint64_t Size() const;
    HGLOBAL Block() const { return block_; }

private:
    HGLOBAL block_;
    bool deleteOnRelease_;
    uint64_t position_ = 0;
    int references_ = 1;
};

// A stream over `block`; with no block, an empty stream over a new block.
// The stream frees the block on its last release when `deleteOnRelease`.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, bool deleteOnRelease, IStream** stream);
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
HRESULT CLSIDFromString(const std::u16string& text, CLSID* clsid);

} // namespace platform
