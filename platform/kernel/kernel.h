// Files, global memory and the operating-system version query.
//
// File handles are keys into the layer's own table of open files. Names given
// to the wide calls are UTF-16; names given to the narrow ("A") calls are in
// the ANSI code page (Windows-1252) and are converted at this edge.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t GENERIC_READ = 0x80000000;
constexpr uint32_t GENERIC_WRITE = 0x40000000;
constexpr uint32_t FILE_SHARE_READ = 1;
constexpr uint32_t FILE_SHARE_WRITE = 2;
constexpr uint32_t CREATE_NEW = 1;
constexpr uint32_t CREATE_ALWAYS = 2;
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t OPEN_ALWAYS = 4;
constexpr uint32_t TRUNCATE_EXISTING = 5;

constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr uint32_t INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr uint32_t INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

constexpr uint32_t FILE_BEGIN = 0;
constexpr uint32_t FILE_CURRENT = 1;
constexpr uint32_t FILE_END = 2;

HANDLE CreateFileW(const std::u16string& name, uint32_t access, uint32_t shareMode, uint32_t disposition,
                   uint32_t flagsAndAttributes);
HANDLE CreateFileA(const std::string& ansiName, uint32_t access, uint32_t shareMode, uint32_t disposition,
                   uint32_t flagsAndAttributes);
bool CloseHandle(HANDLE handle);
bool ReadFile(HANDLE file, void* buffer, uint32_t bytesToRead, uint32_t* bytesRead);
bool WriteFile(HANDLE file, const void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten);
// The new position's low 32 bits, its high 32 bits in *distanceHigh when given.
uint32_t SetFilePointer(HANDLE file, int32_t distance, int32_t* distanceHigh, uint32_t method);
uint32_t GetFileSize(HANDLE file, uint32_t* sizeHigh); // low 32 bits
uint32_t GetFileAttributesW(const std::u16string& name);
uint32_t GetFileAttributesA(const std::string& ansiName);
bool SetFileAttributesW(const std::u16string& name, uint32_t attributes);
bool SetFileAttributesA(const std::string& ansiName, uint32_t attributes);
bool DeleteFileW(const std::u16string& name);
bool DeleteFileA(const std::string& ansiName);

// Movable global memory.
constexpr uint32_t GMEM_MOVEABLE = 0x0002;
constexpr uint32_t GMEM_ZEROINIT = 0x0040;
HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes);
void* GlobalLock(HGLOBAL memory);
bool GlobalUnlock(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory); // null on success

// The version record. This system reports itself as an NT-family system of
// version 10.0, so alpha blending, halftone stretching and wide file calls
// are all available.
constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOEXA {
    uint32_t dwOSVersionInfoSize = 0; // 148 for the basic record, 156 for the extended one
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    char szCSDVersion[128] = {};
    uint16_t wServicePackMajor = 0;
    uint16_t wServicePackMinor = 0;
    uint16_t wSuiteMask = 0;
    uint8_t wProductType = 0;
    uint8_t wReserved = 0;
};
bool GetVersionExA(OSVERSIONINFOEXA* info);

// Tests make the version query report another system; null restores the real one.
void SetReportedVersionForTesting(const OSVERSIONINFOEXA* version);

// Text at the edges: UTF-8 inside the program, UTF-16 for wide calls,
// Windows-1252 for narrow ones (characters it cannot hold become '?').
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);
std::string Utf8ToAnsi(const std::string& text);
std::string AnsiToUtf8(const std::string& text);

} // namespace platform
