#include "project/window/ProjectJobs.h"

#include "platform/kernel/safe_file_write.h"
#include "project/ArcError.h"
#include "project/EntryName.h"
#include "project/dTools.h"
#include "project/window/StagedFiles.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

namespace quillex {

namespace fs = std::filesystem;

namespace {

// Bytes a file name may take in the file systems the work folder lives on.
constexpr size_t kLongestFileName = 255;

ProjectJobOutcome Failed(std::string why) {
    ProjectJobOutcome outcome;
    outcome.failure = std::move(why);
    return outcome;
}

// True when `file` is the very file `target` names.
bool SameFile(const fs::path& file, const fs::path& target) {
    std::error_code error;
    return fs::equivalent(file, target, error) && !error;
}

// The entries a load unpacks, by index: the first entry of every plain name
// the work folder can hold. The others that are not merely repeats go to
// `outcome` with why.
std::vector<size_t> EntriesToUnpack(const std::vector<cFileInfo>& entries, ProjectJobOutcome& outcome) {
    std::vector<size_t> chosen;
    std::set<std::string> names;
    for (size_t index = 0; index < entries.size(); ++index) {
        const std::string& name = entries[index].Filename();
        if (!IsPlainEntryName(name)) {
            outcome.skippedEntries.push_back(name + " (not a plain file name)");
        } else if (name.size() > kLongestFileName) {
            outcome.skippedEntries.push_back(name + " (a name too long for a file here)");
        } else if (names.insert(name).second) {
            chosen.push_back(index); // lookups by name find the first entry of that name
        }
    }
    return chosen;
}

} // namespace

ProjectJobOutcome ProjectJobs::savepdf(const std::string& target, ProjectProgress& progress) {
    const fs::path listFile = fs::path(main_.n()) / kListFile;
    if (!SaveListToFile(listFile.string(), main_.List1().entries()))
        return Failed("cannot write the list order to " + listFile.string());
    const std::vector<fs::path> files = filesToPack(listFile, target);

    ReplacementFile replacement(target);
    if (!replacement.ok()) return Failed("cannot write a file beside " + target);
    arc_.CloseAchive();
    arc_.Filename(replacement.temporaryPath());
    try {
        arc_.CreateAchive();
        progress.begin(int(files.size()));
        int value = 0;
        for (const fs::path& file : files) {
            arc_.AddFile(file.string());
            std::error_code error;
            const auto size = int32_t(fs::file_size(file, error)); // stored, so below 2 GB
            progress.packed(PathPart(file.string(), 2), error ? 0 : size, ++value);
            progress.yield();
        }
        arc_.UpDateHeader();
        arc_.CloseAchive();
    } catch (const ArcError& failure) {
        arc_.CloseAchive();
        arc_.Filename(target);
        return Failed(failure.what());
    }
    arc_.Filename(target);
    if (!replacement.Commit()) return Failed("cannot replace " + target);
    ProjectJobOutcome outcome;
    outcome.done = true;
    return outcome;
}

// What a save packs: the work copy of every listed entry once, in list order,
// then the list file. Copies of pictures removed from the list, or left by an
// earlier project, and any other file of the work folder stay out; so does a
// copy that is missing or not a plain file, and a project file saved into
// the work folder is not packed into itself.
std::vector<fs::path> ProjectJobs::filesToPack(const fs::path& listFile, const std::string& target) {
    const ImageList& list = main_.List1();
    std::vector<fs::path> files;
    std::set<std::string> names{kListFile};
    for (int index = 0; index < int(list.entries().size()); ++index) {
        const std::optional<std::string> copy = list.workCopyPath(index);
        if (!copy || !names.insert(list.entries()[size_t(index)]).second) continue;
        std::error_code error;
        if (fs::symlink_status(*copy, error).type() == fs::file_type::regular) files.push_back(*copy);
    }
    files.push_back(listFile);
    std::erase_if(files, [&](const fs::path& file) { return SameFile(file, target); });
    return files;
}

ProjectJobOutcome ProjectJobs::lodpdf(const std::string& source, ProjectProgress& progress) {
    arc_.CloseAchive();
    arc_.Filename(source);
    ProjectJobOutcome outcome;
    try {
        arc_.OpenAchive();
        unpack(source, arc_.ListEntries(), outcome, progress);
    } catch (const std::exception& failure) {
        outcome.failure = failure.what();
    }
    arc_.CloseAchive();
    if (outcome.done) main_.List1().replaceFromListFile((fs::path(main_.n()) / kListFile).string());
    return outcome;
}

void ProjectJobs::unpack(const std::string& source, const std::vector<cFileInfo>& entries, ProjectJobOutcome& outcome,
                         ProjectProgress& progress) {
    const std::vector<size_t> chosen = EntriesToUnpack(entries, outcome);
    const auto holdsList = [&](size_t index) { return entries[index].Filename() == kListFile; };
    if (std::none_of(chosen.begin(), chosen.end(), holdsList)) {
        outcome.failure = source + " holds no image list";
        return;
    }
    StagedFiles staged(main_.n());
    if (!staged.ok()) {
        outcome.failure = "cannot make a folder to unpack into beside " + main_.n();
        return;
    }
    for (const size_t index : chosen) {
        const std::string& name = entries[index].Filename();
        try {
            // An empty entry writes no file: it takes the old file of its name away.
            arc_.ExtractFile(int32_t(index), staged.stage(name).string());
        } catch (const ArcError& failure) {
            // The cause tells the user more than the scratch folder's name would.
            const std::string why = failure.reason().empty() ? failure.what() : failure.reason();
            outcome.failure = name + " could not be unpacked into " + main_.n() + ": " + why;
            return;
        } catch (const std::exception& failure) {
            outcome.failure = name + " could not be unpacked: " + failure.what();
            return;
        }
        progress.yield();
    }
    arc_.CloseAchive();
    const StagedFiles::Moved moved = staged.moveIn();
    outcome.done = moved.done;
    outcome.restored = moved.restored;
    outcome.failure = moved.failure;
}

} // namespace quillex
