// Loading libraries by their platform names and looking up their exports.
//
// The system asks for libraries by the names it knows ("zlib1.dll",
// "gdiplus.dll"). Each name maps either to a shared object of this system
// (dlopen) or to a stand-in built into this program that registered itself
// under that name. Any other name does not load.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform {

struct HMODULE__ { int unused; };
using HMODULE = HMODULE__*;
using FARPROC = void*;

HMODULE LoadLibraryA(const std::string& name);
FARPROC GetProcAddress(HMODULE module, const std::string& exportName);
// Exports by number: shared objects here export by name only, so this
// lookup never finds anything.
FARPROC GetProcAddressByOrdinal(HMODULE module, uint16_t ordinal);
bool FreeLibrary(HMODULE module);

// A stand-in library: its exports by name, presented under `name`.
void RegisterBuiltinLibrary(const std::string& name, std::map<std::string, FARPROC> exports);

// Tests make a library absent so that the system's fallbacks run.
void SetLibraryAbsentForTesting(const std::string& name, bool absent);

} // namespace platform
