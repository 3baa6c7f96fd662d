// Feeds arbitrary bytes to the settings store as its file, then reads and writes through it.
#include "fuzz/scratch_folder.h"
#include "platform/registry/settings_store.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

// A file of a few keys takes every road of the reader and the writer; a
// longer one only makes each of the calls below read and write more keys
// (every key line holds its whole path).
constexpr size_t kLongestInput = 512;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kLongestInput) return 0;
    const auto file = FuzzScratchFolder() / "settings";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    platform::SettingsStore store(file);
    std::string value;
    store.QueryValue("HKEY_CURRENT_USER", "Software\\Velmarind\\Brevant", "Quality", &value);
    store.GetSetting("Velmarind", "PDF", "Lang");
    store.SetValue("HKEY_CURRENT_USER", "", "v", "x");
    store.DeleteKey("HKEY_CURRENT_USER", "Software");
    ClearFuzzScratchFolder(); // the file, and a damaged one the store moved aside
    return 0;
}
