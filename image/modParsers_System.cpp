/*
 * Probes a library for an export and opens, deletes and tests files by UTF-8 name, choosing per
 * call between the wide and the narrow system calls. WideCallsFor makes that choice. A caller's
 * request for wide calls is honoured outright. Otherwise the system version is asked, and only a
 * system whose platform id is VER_PLATFORM_WIN32_WINDOWS takes the narrow path. Names are
 * converted to UTF-16 or to the ANSI code page just before each call.
 */
#include "image/modParsers_System.h"

#include "platform/kernel/dynlib.h"
#include "platform/kernel/kernel.h"

namespace modParsers {

bool IsDllFunctionAvailable(const std::string& library, const std::string& exportName) {
    // The library is loaded only for the lookup and freed again before returning, so no export
    // address is handed out. A library that fails to load counts as not offering the export.
    platform::HMODULE module = platform::LoadLibraryA(library);
    if (!module) return false;
    const bool found = platform::GetProcAddress(module, exportName) != nullptr;
    platform::FreeLibrary(module);
    return found;
}

namespace {

// The narrow calls serve only systems without wide ones; every NT-family
// system, this one included, takes the wide path whatever the caller asked.
bool WideCallsFor(bool useWideCalls) {
    if (useWideCalls) return true;
    platform::OSVERSIONINFOEXA version;
    version.dwOSVersionInfoSize = 148;
    // A failed version query also leads to the narrow calls.
    return platform::GetVersionExA(&version) && version.dwPlatformId != platform::VER_PLATFORM_WIN32_WINDOWS;
}

} // namespace

platform::HANDLE OpenFileHandle(const std::string& Filename, bool forReading, bool useWideCalls) {
    using namespace platform;
    const bool wide = WideCallsFor(useWideCalls);
    uint32_t access, share, disposition, attributes;
    if (forReading) {
        access = GENERIC_READ;
        share = FILE_SHARE_READ;
        disposition = OPEN_EXISTING;
        attributes = 0xA7;
    } else {
        access = GENERIC_READ | GENERIC_WRITE;
        // Share mode 0 keeps any other opener out while the file is being written.
        share = 0;
        disposition = CREATE_ALWAYS;
        // A file being written is recreated with the attributes of the file it replaces. A name
        // with no file yet gets FILE_ATTRIBUTE_NORMAL.
        attributes = wide ? GetFileAttributesW(Utf8ToUtf16(Filename)) : GetFileAttributesA(Utf8ToAnsi(Filename));
        if (attributes == INVALID_FILE_ATTRIBUTES) attributes = FILE_ATTRIBUTE_NORMAL;
    }
    return wide ? CreateFileW(Utf8ToUtf16(Filename), access, share, disposition, attributes)
                : CreateFileA(Utf8ToAnsi(Filename), access, share, disposition, attributes);
}

bool DeleteFileEx(const std::string& Filename, bool useWideCalls) {
    using namespace platform;
    if (WideCallsFor(useWideCalls)) {
        const std::u16string name = Utf8ToUtf16(Filename);
        // Attributes are reset first so that a read-only file can be deleted. If that reset fails,
        // the delete is not attempted and false is returned.
        return SetFileAttributesW(name, FILE_ATTRIBUTE_NORMAL) && DeleteFileW(name);
    }
    const std::string name = Utf8ToAnsi(Filename);
    return SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL) && DeleteFileA(name);
}

bool FileExists(const std::string& Filename, bool useWideCalls) {
    using namespace platform;
    const uint32_t attributes = WideCallsFor(useWideCalls) ? GetFileAttributesW(Utf8ToUtf16(Filename))
                                                           : GetFileAttributesA(Utf8ToAnsi(Filename));
    // Any failure to read attributes counts as absent, whatever its cause.
    return attributes != INVALID_FILE_ATTRIBUTES;
}

} // namespace modParsers
