#include "platform/kernel/dynlib.h"

#include "platform/ascii_case.h"

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

namespace platform {
namespace {

// Platform library names and the shared objects that stand for them here.
const std::map<std::string, std::string>& SharedObjectNames() {
    static const std::map<std::string, std::string> names = {
        {"zlib1.dll", "libz.so.1"},
    };
    return names;
}

const BuiltinLibrary* FindBuiltinLibrary(const std::string& lowercaseName) {
    for (const BuiltinLibrary& library : BuiltinLibraries())
        if (AsciiLower(library.name) == lowercaseName) return &library;
    return nullptr;
}

struct Module {
    std::string name;
    void* shared = nullptr; // dlopen handle, or null for a built-in library
    const std::map<std::string, FARPROC>* builtin = nullptr;
    int references = 0;
};

// Libraries are loaded and freed by converters on several threads at once.
struct Registry {
    std::recursive_mutex mutex;
    std::map<std::string, std::map<std::string, FARPROC>> builtins;
    // Lowercased names that refuse to load even when they could; tests set them.
    std::set<std::string> absent;
    std::map<std::string, std::unique_ptr<Module>> loaded;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

Module* FindModule(HMODULE handle) {
    for (auto& [name, module] : registry().loaded)
        if (reinterpret_cast<HMODULE>(module.get()) == handle) return module.get();
    return nullptr;
}

} // namespace

HMODULE LoadLibraryA(const std::string& name) {
    const std::lock_guard guard(registry().mutex);
    Registry& reg = registry();
    const std::string key = AsciiLower(name);
    // Absent names are checked before the loaded map, so even a library that is already loaded
    // reports absent.
    if (reg.absent.count(key)) return nullptr;

    auto found = reg.loaded.find(key);
    if (found != reg.loaded.end()) {
        ++found->second->references;
        return reinterpret_cast<HMODULE>(found->second.get());
    }

    auto module = std::make_unique<Module>();
    module->name = key;
    if (auto builtin = reg.builtins.find(key); builtin != reg.builtins.end()) {
        module->builtin = &builtin->second;
    } else if (const BuiltinLibrary* standIn = FindBuiltinLibrary(key)) {
        module->builtin = &standIn->exports();
    } else if (auto shared = SharedObjectNames().find(key); shared != SharedObjectNames().end()) {
        module->shared = dlopen(shared->second.c_str(), RTLD_NOW | RTLD_LOCAL);
        // Nothing is recorded on failure, so a later call tries dlopen again.
        if (!module->shared) return nullptr;
    } else {
        return nullptr;
    }
    module->references = 1;
    Module* result = module.get();
    reg.loaded[key] = std::move(module);
    return reinterpret_cast<HMODULE>(result);
}

FARPROC GetProcAddress(HMODULE handle, const std::string& exportName) {
    const std::lock_guard guard(registry().mutex);
    Module* module = FindModule(handle);
    if (!module || exportName.empty()) return nullptr;
    if (module->builtin) {
        auto found = module->builtin->find(exportName);
        return found == module->builtin->end() ? nullptr : found->second;
    }
    return dlsym(module->shared, exportName.c_str());
}

FARPROC GetProcAddressByOrdinal(HMODULE, uint16_t) { return nullptr; }

bool FreeLibrary(HMODULE handle) {
    const std::lock_guard guard(registry().mutex);
    Module* module = FindModule(handle);
    if (!module) return false;
    // Only the last release closes and erases the module; the erase destroys the Module, so it is
    // not touched afterwards.
    if (--module->references > 0) return true;
    if (module->shared) dlclose(module->shared);
    registry().loaded.erase(module->name);
    return true;
}

void RegisterBuiltinLibrary(const std::string& name, std::map<std::string, FARPROC> exports) {
    const std::lock_guard guard(registry().mutex);
    registry().builtins[AsciiLower(name)] = std::move(exports);
}

void SetLibraryAbsentForTesting(const std::string& name, bool absent) {
    const std::lock_guard guard(registry().mutex);
    if (absent) registry().absent.insert(AsciiLower(name));
    else registry().absent.erase(AsciiLower(name));
}

} // namespace platform
