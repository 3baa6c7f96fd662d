// Feeds arbitrary bytes to the settings store as its file, then reads and writes through it.
#include "fuzz/scratch_folder.h"
#include "platform/registry/settings_store.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ClearFuzzScratchFolder(); // a damaged input is moved aside beside the file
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
    return 0;
}
