/*
 * Calls zlib's checksum and compression exports by name through a dynamic cdecl caller. Probe must
 * run first, since it picks the library and sets up the caller; until then Crc32 answers 0 and
 * Compress answers false. AsLong turns each call's variant result into an int32, giving -1 when
 * the result holds no int32.
 */
#include "image/codecs/PngZlib.h"

#include "image/modParsers.h"

#include <cmath>

namespace {

constexpr int32_t kZlibOk = 0;
constexpr intptr_t kBestCompression = 9;

int32_t AsLong(const CallResult& result) {
    const int32_t* value = std::get_if<int32_t>(&result);
    return value ? *value : -1;
}

intptr_t Address(const void* p) { return reinterpret_cast<intptr_t>(p); }

} // namespace

bool PngZlib::Probe() {
    // compress2 is tried in both libraries before plain compress, and zlib1.dll before zlib.dll;
    // the first pair found wins.
    for (const char* exportName : {"compress2", "compress"}) {
        for (const char* library : {"zlib1.dll", "zlib.dll"}) {
            if (!modParsers::IsDllFunctionAvailable(library, exportName)) continue;
            library_ = library;
            hasCompress2_ = std::string(exportName) == "compress2";
            caller_ = std::make_unique<cCdeclCaller>();
            return true;
        }
    }
    return false;
}

uint32_t PngZlib::Crc32(std::span<const uint8_t> bytes, uint32_t previous) {
    if (!caller_) return 0;
    // zlib answers a null buffer with the starting value, not the running one.
    if (bytes.empty()) return previous;
    return uint32_t(AsLong(caller_->CallFunc(library_, ReturnTypes::Long, "crc32",
                                             {intptr_t(previous), Address(bytes.data()), intptr_t(bytes.size())})));
}

bool PngZlib::Compress(std::span<uint8_t> destination, size_t& written, std::span<const uint8_t> source) {
    if (!caller_) return false;
    // length goes in as the destination's capacity and comes back as the compressed length.
    unsigned long length = destination.size();
    const CallResult result =
        hasCompress2_ ? caller_->CallFunc(library_, ReturnTypes::Long, "compress2",
                                          {Address(destination.data()), Address(&length), Address(source.data()),
                                           intptr_t(source.size()), kBestCompression})
                      : caller_->CallFunc(library_, ReturnTypes::Long, "compress",
                                          {Address(destination.data()), Address(&length), Address(source.data()),
                                           intptr_t(source.size())});
    // Any non-zero zlib code or a non-int32 result leaves `written` untouched.
    if (AsLong(result) != kZlibOk) return false;
    written = length;
    return true;
}

// For 1000 bytes: 1000 + 10 + 12 = 1022. For 50 bytes: 50 + 0.5 + 12 = 62.5, which nearbyint
// rounds to 62 under the default rounding mode.
size_t CompressionBound(size_t length) { return size_t(std::nearbyint(double(length) + double(length) * 0.01 + 12)); }
