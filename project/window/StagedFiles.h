// New files made ready beside a folder and then moved into it all together
// or not at all. A hidden scratch folder next to the folder, on the same file
// system so that every move is a rename, holds the new files, and the old
// files they displace until every move went through. The scratch folder and
// what it still holds go when the object does, however the work ended.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillex {

class StagedFiles {
public:
    explicit StagedFiles(const std::filesystem::path& folder);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // False when no scratch folder could be made beside the folder.
    bool ok() const { return !scratch_.empty(); }
    // Where the new file `name` is to be written. A name staged without a
    // file written there takes the folder's file of that name away.
    std::filesystem::path stage(const std::string& name);

    struct Moved {
        bool done = false;
        bool restored = true; // after a failure: whether every move made was undone
        std::string failure;
    };
    // Moves the staged names into the folder, in the order they were staged,
    // each replacing the file of its name. A failure undoes the moves made.
    Moved moveIn();

private:
    struct Step {
        std::filesystem::path target, staged, displaced;
        bool tookOld = false; // the folder's old file went aside
        bool placed = false;  // the new file went in
    };
    std::string moveOne(Step& step) const;

    std::filesystem::path folder_;
    std::filesystem::path scratch_;
    std::vector<std::string> names_;
};

} // namespace quillex
