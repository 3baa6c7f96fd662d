// Loading libraries by their platform names and looking up their exports.
//
// The system asks for libraries by the names it knows ("zlib1.dll",
// "gdiplus.dll"). Each name maps either to a shared object of this system
// (dlopen) or to a stand-in built into this program that registered itself
// under that name. Any other name does not load.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace platform {

struct HMODULE__ {
    int unused;
};
using HMODULE = HMODULE__*;
using FARPROC = void*;

HMODULE LoadLibraryA(const std::string& name);
FARPROC GetProcAddress(HMODULE module, const std::string& exportName);
// Exports by number: shared objects here export by name only, so this
// lookup never finds anything.
FARPROC GetProcAddressByOrdinal(HMODULE module, uint16_t ordinal);
bool FreeLibrary(HMODULE module);

// A library built into this program that stands in for a platform library.
struct BuiltinLibrary {
    const char* name;
    const std::map<std::string, FARPROC>& (*exports)();
};

// The stand-ins known from the start. Each stand-in library adds its row in
// platform/builtin_libraries.cpp, above every library it names, so that this
// layer never includes them.
std::span<const BuiltinLibrary> BuiltinLibraries();

// A stand-in library: its exports by name, presented under `name`.
void RegisterBuiltinLibrary(const std::string& name, std::map<std::string, FARPROC> exports);

// Tests make a library absent so that the system's fallbacks run.
void SetLibraryAbsentForTesting(const std::string& name, bool absent);

} // namespace platform
