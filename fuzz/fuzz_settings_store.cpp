// Feeds arbitrary bytes to the settings store as its file, then reads and writes through it.
#include "platform/registry/settings_store.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quillex-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / "settings", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    platform::SettingsStore store(folder / "settings");
    std::string value;
    store.QueryValue("HKEY_CURRENT_USER", "Software\\Velmarind\\Brevant", "Quality", &value);
    store.GetSetting("Velmarind", "PDF", "Lang");
    store.SetValue("HKEY_CURRENT_USER", "", "v", "x");
    store.DeleteKey("HKEY_CURRENT_USER", "Software");
    std::filesystem::remove_all(folder);
    return 0;
}
