// Replacing a file without ever losing the old one: the new contents go to a
// temporary file in the same folder, which is renamed over the target only
// once it was written whole.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// True when `path` now holds exactly `bytes`. On failure the target is as it
// was and no temporary file is left behind.
bool ReplaceFileContents(const std::string& path, std::span<const uint8_t> bytes);

// A file written in pieces to replace `path`: an empty hidden file beside it,
// with the permissions `path` has (the usual ones for a new file), renamed
// over `path` by Commit and removed again when it never was.
class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& path);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False when no file could be made beside `path` (or `path` is a folder).
    bool ok() const { return !temporary_.empty(); }
    // Where to write; empty when not ok().
    const std::string& temporaryPath() const { return temporary_; }
    // Renames the written file over `path`; true when `path` now holds it.
    bool Commit();

private:
    std::string path_;
    std::string temporary_;
};
