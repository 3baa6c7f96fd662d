/*
 * Keeps registry-style keys and named text values in one text file, answering with Windows error
 * codes. Every public call reads the whole file into a Tree of Keys, finds or creates the key it
 * names, and writes the whole tree back only when it changed something; no tree outlives the call.
 * Names of roots, keys and values are matched through AsciiLower but stored with the spelling they
 * were first given. A file that does not parse is renamed aside and the store starts empty.
 * GetSetting and SaveSetting map an app, section and key onto a sub key under HKEY_CURRENT_USER.
 */
#include "platform/registry/settings_store.h"

#include "platform/ascii_case.h"
#include "platform/kernel/safe_file_write.h"

#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace {

// The first line of every file; anything else there, or more text on that line, makes the file
// count as damaged.
constexpr std::string_view kHeader = "Quillex settings 1";
// Settings sections live at this path followed by the app and the section, under
// HKEY_CURRENT_USER.
constexpr std::string_view kProgramSettingsKey = "Software\\Program Settings";

// Each node holds its own spelling of its name, while both maps are keyed by the folded name, so
// lookups ignore ASCII case and the file keeps the spelling.
struct Key {
    std::string name;
    std::map<std::string, std::pair<std::string, std::string>> values; // folded name -> name, text
    std::map<std::string, std::unique_ptr<Key>> children;              // folded name -> key
};

// The names of a sub key path; nullopt when one of them is empty.
std::optional<std::vector<std::string_view>> SplitPath(std::string_view path) {
    // An empty path means the key itself: an empty list, not a failure.
    std::vector<std::string_view> names;
    if (path.empty()) {
        return names;
    }
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('\\', start);
        // When no backslash is left, slash is npos and slash - start exceeds the rest, so substr
        // takes everything to the end; "a\b" gives a then b, while a doubled or trailing backslash
        // yields an empty name and nullopt.
        const std::string_view name = path.substr(start, slash - start);
        if (name.empty()) {
            return std::nullopt;
        }
        names.push_back(name);
        if (slash == std::string_view::npos) {
            return names;
        }
        start = slash + 1;
    }
}

// Bytes that would break a line of the file are written as %XX.
std::string Escape(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, DEL and the four characters the format itself uses become %XX with
        // uppercase digits: a newline becomes %0A, '=' becomes %3D.
        if (byte < 0x20 || byte == 0x7F || c == '%' || c == '=' || c == '[' || c == ']') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A % needs two more characters after it: "%4" at the end fails, "%41" gives 'A'.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (size_t k = i + 1; k <= i + 2; ++k) {
            const char c = text[k];
            // Only digits and uppercase A to F are accepted, the only form Escape writes, so "%0a"
            // fails the parse.
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + digit;
        }
        out += char(value);
        i += 2;
    }
    return out;
}

} // namespace

struct SettingsStore::Tree {
    std::map<std::string, Key> roots; // folded root name -> root key

    // Adds a root on first use, spelled as the caller gave it.
    Key& Root(std::string_view root) {
        const auto [entry, added] = roots.try_emplace(AsciiLower(root));
        if (added) {
            entry->second.name = std::string(root);
        }
        return entry->second;
    }

    // The key at `path` under `root`, or nullptr when it does not exist.
    Key* Find(std::string_view root, const std::vector<std::string_view>& path) {
        const auto found = roots.find(AsciiLower(root));
        Key* key = found == roots.end() ? nullptr : &found->second;
        // A missing root still answers for its own path, being added to this call's tree; a
        // missing root with a sub path is not found.
        if (!key && path.empty()) {
            key = &Root(root); // a root always exists
        }
        for (size_t i = 0; key && i < path.size(); ++i) {
            const auto child = key->children.find(AsciiLower(path[i]));
            key = child == key->children.end() ? nullptr : child->second.get();
        }
        return key;
    }

    Key& Create(std::string_view root, const std::vector<std::string_view>& path) {
        Key* key = &Root(root);
        for (std::string_view name : path) {
            // operator[] inserts an empty slot for a new name, filled here; an existing child
            // keeps its first spelling, so Create on an existing path changes nothing.
            std::unique_ptr<Key>& child = key->children[AsciiLower(name)];
            if (!child) {
                child = std::make_unique<Key>();
                child->name = std::string(name);
            }
            key = child.get();
        }
        return *key;
    }
};

namespace {

// `path` arrives escaped already and each child appends its escaped name, so a key and all beneath
// it are written depth first in folded-name order. Every key gets its bracket line even with no
// values, so empty keys survive a reload.
void WriteKey(std::string& out, const std::string& path, const Key& key) {
    out += "[" + path + "]\n";
    for (const auto& [folded, value] : key.values) {
        out += Escape(value.first) + "=" + Escape(value.second) + "\n";
    }
    for (const auto& [folded, child] : key.children) {
        WriteKey(out, path + "\\" + Escape(child->name), *child);
    }
}

// The names of a key line's path, root first; nullopt when one is empty or badly escaped.
std::optional<std::vector<std::string>> UnescapePath(std::string_view escapedPath) {
    // A bracket line must name at least a root, so "[]" counts as damage.
    const auto split = SplitPath(escapedPath);
    if (!split || split->empty()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (std::string_view escaped : *split) {
        std::optional<std::string> name = Unescape(escaped);
        if (!name || name->empty()) {
            return std::nullopt;
        }
        names.push_back(std::move(*name));
    }
    return names;
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// Under the platform's generic config folder, in a folder of its own.
std::filesystem::path SettingsStore::DefaultFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(folder.toStdString()) / "Velmarind" / "settings";
}

SettingsStore& SettingsStore::User() {
    // One store per process, built on the first call.
    static SettingsStore store(DefaultFile());
    return store;
}

long SettingsStore::Load(Tree& tree) const {
    std::error_code error;
    const auto status = std::filesystem::status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        // A missing file is an empty store, not an error.
        return ERROR_SUCCESS; // nothing stored yet
    }
    if (error) {
        return ERROR_REGISTRY_IO_FAILED;
    }
    std::ifstream in(file_, std::ios::binary);
    if (status.type() != std::filesystem::file_type::regular || !in) {
        return ERROR_ACCESS_DENIED;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return ERROR_REGISTRY_IO_FAILED;
    }

    // The header must be followed by a newline or end the text; a text shorter than the header
    // fails the compare.
    bool damaged =
        text.compare(0, kHeader.size(), kHeader) != 0 || (text.size() > kHeader.size() && text[kHeader.size()] != '\n');
    Key* current = nullptr;
    // `start` indexes the newline before the next line; the loop ends at a trailing newline or
    // when no newline remains.
    size_t start = text.find('\n');
    while (!damaged && start != std::string::npos && start + 1 < text.size()) {
        const size_t end = text.find('\n', start + 1);
        // With end at npos the length wraps large, so substr takes the last line to the end of the
        // text.
        const std::string_view line = std::string_view(text).substr(start + 1, end - start - 1);
        start = end;
        if (line.empty()) {
            continue; // a blank line someone added by hand
        }
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::optional<std::vector<std::string>> names = UnescapePath(line.substr(1, line.size() - 2));
            if (!names) {
                damaged = true;
                break;
            }
            const std::vector<std::string_view> sub(names->begin() + 1, names->end());
            // Create merges a path repeated in the file with the key already read; the value lines
            // that follow go into the key just named.
            current = &tree.Create(names->front(), sub);
            continue;
        }
        const size_t equals = line.find('=');
        // A value line before any bracket line, or one without '=', is damage.
        if (!current || equals == std::string_view::npos) {
            damaged = true;
            break;
        }
        // The first '=' is the separator, since Escape writes every '=' inside names and values as
        // %3D.
        std::optional<std::string> name = Unescape(line.substr(0, equals));
        std::optional<std::string> value = Unescape(line.substr(equals + 1));
        if (!name || !value) {
            damaged = true;
            break;
        }
        // A name repeated in any case takes the later line's spelling and text.
        current->values[AsciiLower(*name)] = {*name, *value};
    }
    if (!damaged) {
        return ERROR_SUCCESS;
    }

    // Never lose what a damaged file holds: keep it aside and start afresh.
    std::filesystem::path aside = file_;
    aside += ".damaged";
    // Picks the first free name: settings.damaged, then settings.damaged-2, settings.damaged-3 and
    // so on.
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = file_;
        aside += ".damaged-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, error);
    if (error) {
        return ERROR_REGISTRY_IO_FAILED;
    }
    // Drops what was read before the damage, so the call goes on as if no file existed.
    tree = Tree{};
    // The message is kept in problem_ as well as going to standard error.
    problem_ = "The settings file " + file_.string() + " was damaged; it was kept as " + aside.string() +
               " and the settings start afresh.";
    std::fprintf(stderr, "%s\n", problem_.c_str());
    return ERROR_SUCCESS;
}

long SettingsStore::Save(const Tree& tree) const {
    std::string out(kHeader);
    out += "\n";
    for (const auto& [folded, root] : tree.roots) {
        WriteKey(out, Escape(root.name), root);
    }
    std::error_code error;
    // A failure to make the folder is not returned here; the write below reports it.
    std::filesystem::create_directories(file_.parent_path(), error);
    // Any failed write is reported as access denied.
    if (!ReplaceFileContents(file_.string(), std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size())))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

template <class Action>
long SettingsStore::WithTree(std::string_view subKey, Action&& action) const {
    // A malformed sub key is refused before the file is read.
    const auto path = SplitPath(subKey);
    if (!path) {
        return ERROR_INVALID_PARAMETER;
    }
    Tree tree;
    // A file that cannot be read stops the call with its code; a damaged one does not, since Load
    // then answers success with an empty tree.
    if (const long result = Load(tree); result != ERROR_SUCCESS) {
        return result;
    }
    return action(tree, *path);
}

template <class Action>
long SettingsStore::WithKey(std::string_view root, std::string_view subKey, Action&& action) const {
    return WithTree(subKey, [&](Tree& tree, const std::vector<std::string_view>& path) {
        Key* key = tree.Find(root, path);
        // A missing key answers not found without running the action or writing the file.
        return key ? action(tree, *key) : ERROR_FILE_NOT_FOUND;
    });
}

long SettingsStore::CreateKey(std::string_view root, std::string_view subKey) {
    return WithTree(subKey, [&](Tree& tree, const std::vector<std::string_view>& path) {
        // An existing key is success without writing the file.
        if (tree.Find(root, path)) {
            return ERROR_SUCCESS;
        }
        // Makes any missing keys on the way, so "a\b\c" can be made in one call.
        tree.Create(root, path);
        return Save(tree);
    });
}

long SettingsStore::OpenKey(std::string_view root, std::string_view subKey) const {
    return WithKey(root, subKey, [](Tree&, Key&) { return ERROR_SUCCESS; });
}

long SettingsStore::DeleteKey(std::string_view root, std::string_view subKey) {
    if (subKey.empty()) {
        // An empty sub key names a root.
        return ERROR_ACCESS_DENIED; // a root is never deleted
    }
    return WithTree(subKey, [&](Tree& tree, const std::vector<std::string_view>& path) {
        // path is not empty here: SplitPath gives an empty list only for an empty sub key, refused
        // above.
        const std::vector<std::string_view> parentPath(path.begin(), path.end() - 1);
        Key* parent = tree.Find(root, parentPath);
        if (!parent) {
            return ERROR_FILE_NOT_FOUND;
        }
        const auto child = parent->children.find(AsciiLower(path.back()));
        if (child == parent->children.end()) {
            return ERROR_FILE_NOT_FOUND;
        }
        // A key with sub keys is refused; one holding only values is removed with its values.
        if (!child->second->children.empty()) {
            return ERROR_ACCESS_DENIED;
        }
        parent->children.erase(child);
        return Save(tree);
    });
}

long SettingsStore::QueryValue(std::string_view root, std::string_view subKey, std::string_view name,
                               std::string* value) const {
    return WithKey(root, subKey, [&](Tree&, Key& key) {
        const auto found = key.values.find(AsciiLower(name));
        if (found == key.values.end()) {
            return ERROR_FILE_NOT_FOUND;
        }
        // value may be null to test only that the name exists.
        if (value) {
            *value = found->second.second;
        }
        return ERROR_SUCCESS;
    });
}

long SettingsStore::SetValue(std::string_view root, std::string_view subKey, std::string_view name,
                             std::string_view value) {
    return WithKey(root, subKey, [&](Tree& tree, Key& key) {
        auto& entry = key.values[AsciiLower(name)];
        // An empty spelling marks a slot operator[] just added; an existing value keeps its first
        // spelling and only its text changes.
        if (entry.first.empty()) {
            entry.first = std::string(name);
        }
        entry.second = std::string(value);
        return Save(tree);
    });
}

long SettingsStore::DeleteValue(std::string_view root, std::string_view subKey, std::string_view name) {
    return WithKey(root, subKey, [&](Tree& tree, Key& key) {
        if (key.values.erase(AsciiLower(name)) == 0) {
            return ERROR_FILE_NOT_FOUND;
        }
        return Save(tree);
    });
}

namespace {

std::string SettingsSection(std::string_view app, std::string_view section) {
    return std::string(kProgramSettingsKey) + "\\" + std::string(app) + "\\" + std::string(section);
}

} // namespace

std::string SettingsStore::GetSetting(std::string_view app, std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    std::string value;
    // Any failure, a missing key or value or an unreadable file, gives the fallback.
    if (QueryValue("HKEY_CURRENT_USER", SettingsSection(app, section), key, &value) != ERROR_SUCCESS) {
        return std::string(fallback);
    }
    return value;
}

bool SettingsStore::SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                                std::string_view value) {
    const std::string path = SettingsSection(app, section);
    // Two calls, each reading the file and each writing it when it changes something; SetValue
    // runs only when the key exists or was just made.
    return CreateKey("HKEY_CURRENT_USER", path) == ERROR_SUCCESS &&
           SetValue("HKEY_CURRENT_USER", path, key, value) == ERROR_SUCCESS;
}

} // namespace platform
