// Replacing a file without ever losing the old one: the new contents go to a
// temporary file in the same folder, which is renamed over the target only
// once it was written whole, and only once it is on the disk, so that a
// machine stopping at the wrong moment leaves the old file, never an empty
// one. Folders of the program's own working copies, which are made again
// from their sources, can do without the wait for the disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Files replaced inside `folder` from now on are renamed into place whole
// but not forced to the disk first. Safe to call while other threads write.
void ReplaceWithoutSyncInside(const std::string& folder);

// Whether a file replacing `path` is forced to the disk before it takes the
// old one's place: everywhere but inside the folders named above.
bool SyncsBeforeReplacing(const std::string& path);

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
    // Renames the written file over `path` (after forcing it to the disk
    // where SyncsBeforeReplacing says so); true when `path` now holds it.
    bool Commit();

private:
    std::string path_;
    std::string temporary_;
};
