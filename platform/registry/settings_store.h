// The registry and the per-user program settings store, in one file of the
// user's configuration folder. Keys form a tree under root names such as
// "HKEY_CURRENT_USER"; key and value names compare without regard to ASCII
// case and keep the case of their first write; values are strings. Every
// change is saved at once by writing beside the file and renaming.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Results of the registry calls.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_REGISTRY_IO_FAILED = 1016;

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);

    // <configuration folder>/Velmarind/settings: $XDG_CONFIG_HOME when set, else ~/.config.
    static std::filesystem::path DefaultFile();
    // The store of the user running the program, at DefaultFile().
    static SettingsStore& User();

    const std::filesystem::path& file() const { return file_; }

    // `subKey` is a path of names joined by "\"; empty means the root itself,
    // which always exists. A path with an empty name in it is refused.
    long CreateKey(std::string_view root, std::string_view subKey);     // creates the missing keys on the way
    long OpenKey(std::string_view root, std::string_view subKey) const; // ERROR_SUCCESS when the key exists
    long DeleteKey(std::string_view root, std::string_view subKey);     // refused for a root and a key with sub keys
    long QueryValue(std::string_view root, std::string_view subKey, std::string_view name, std::string* value) const;
    long SetValue(std::string_view root, std::string_view subKey, std::string_view name,
                  std::string_view value); // the key must exist
    long DeleteValue(std::string_view root, std::string_view subKey, std::string_view name);

    // The program settings of `app`: a value `key` in a section, default when missing.
    std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    bool SaveSetting(std::string_view app, std::string_view section, std::string_view key, std::string_view value);

    // What happened to a damaged store file that was moved aside (empty when nothing was).
    const std::string& problem() const { return problem_; }

private:
    struct Tree;
    long Load(Tree& tree) const;
    long Save(const Tree& tree) const;
    // Loads the store and runs `action(tree, names)` with `subKey` split into
    // names; a bad path or a failed load ends it with that error instead.
    template <class Action>
    long WithTree(std::string_view subKey, Action&& action) const;
    // The same for `action(tree, key)` on the key at `subKey` under `root`,
    // ERROR_FILE_NOT_FOUND when there is no such key.
    template <class Action>
    long WithKey(std::string_view root, std::string_view subKey, Action&& action) const;

    std::filesystem::path file_;
    mutable std::string problem_;
};

} // namespace platform
