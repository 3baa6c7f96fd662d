/*
 * Stages replacement files in a hidden scratch folder next to a target folder, then moves them in
 * all together or not at all. The constructor makes the scratch folder with "new" and "old"
 * subfolders. stage records each name in order and says where its file belongs. moveIn then moves
 * each old file aside and each new one in, and undoes these moves in reverse order on the first
 * failure. The destructor deletes the scratch folder and whatever is left in it.
 */
#include "project/window/StagedFiles.h"

#include "platform/kernel/safe_file_write.h"

#include <stdlib.h>

#include <system_error>

namespace quillex {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNewFiles = "new";
constexpr const char* kOldFiles = "old";

} // namespace

StagedFiles::StagedFiles(const fs::path& folder) : folder_(folder.lexically_normal()) {
    // A folder given with a trailing separator, as "/work/", has no file name, so "/work" is used
    // instead.
    if (!folder_.has_filename()) folder_ = folder_.parent_path();
    std::string pattern = (folder_.parent_path() / ("." + folder_.filename().string() + ".unpacking-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so the buffer must be writable; on failure scratch_ stays
    // empty and ok() is false.
    if (!::mkdtemp(pattern.data())) return;
    std::error_code error;
    // If either subfolder cannot be made, the whole scratch folder goes, so ok() is never true for
    // a half-built one.
    if (!fs::create_directory(fs::path(pattern) / kNewFiles, error) ||
        !fs::create_directory(fs::path(pattern) / kOldFiles, error)) {
        fs::remove_all(pattern, error);
        return;
    }
    scratch_ = pattern;
    // What lands in a folder that waits for no disk need not wait on its way there.
    if (!SyncsBeforeReplacing((folder_ / "file").string())) ReplaceWithoutSyncInside(scratch_.string());
}

// After a successful move this also deletes the displaced old files, and after a rollback the new
// files put back.
StagedFiles::~StagedFiles() {
    if (!ok()) return;
    std::error_code error;
    fs::remove_all(scratch_, error);
}

fs::path StagedFiles::stage(const std::string& name) {
    names_.push_back(name);
    return scratch_ / kNewFiles / name;
}

// Moves one staged name into the folder: the old file of its name aside,
// then the new one in. Returns why it failed, or "".
std::string StagedFiles::moveOne(Step& step) const {
    std::error_code error;
    const fs::file_status old = fs::symlink_status(step.target, error); // a missing file is no error here
    // Only an unreadable status gives type none; a missing target gives not_found and goes on.
    if (old.type() == fs::file_type::none) return "cannot look at " + step.target.string() + ": " + error.message();
    // A folder is never moved aside, so a name held by a folder fails the whole move.
    if (fs::is_directory(old))
        return "cannot replace " + step.target.string() + ": a folder of that name is in the way";
    if (fs::exists(old)) {
        fs::rename(step.target, step.displaced, error);
        if (error) return "cannot replace " + step.target.string() + ": " + error.message();
        step.tookOld = true;
    }
    // A staged name with no file leaves the old file aside and nothing in its place, and still
    // counts as success.
    if (!fs::exists(fs::symlink_status(step.staged, error))) return {};
    fs::rename(step.staged, step.target, error);
    if (error)
        return "cannot move " + step.target.filename().string() + " into " + folder_.string() + ": " + error.message();
    step.placed = true;
    return {};
}

StagedFiles::Moved StagedFiles::moveIn() {
    std::vector<Step> steps;
    Moved moved;
    for (const std::string& name : names_) {
        // The step is stored before it runs, so the rollback also sees a step that failed halfway.
        steps.push_back({folder_ / name, scratch_ / kNewFiles / name, scratch_ / kOldFiles / name});
        moved.failure = moveOne(steps.back());
        if (!moved.failure.empty()) break;
    }
    if (moved.failure.empty()) {
        moved.done = true;
        return moved;
    }
    // The rollback goes newest first: the new file goes back to the scratch folder, then the old
    // file back to its place. restored becomes false if any rename fails.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        std::error_code error;
        if (step->placed) fs::rename(step->target, step->staged, error);
        if (error) moved.restored = false;
        if (step->tookOld) fs::rename(step->displaced, step->target, error);
        if (error) moved.restored = false;
    }
    return moved;
}

} // namespace quillex
