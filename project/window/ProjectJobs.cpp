#include "project/window/ProjectJobs.h"

#include "app/ProgramFiles.h"
#include "platform/kernel/safe_file_write.h"
#include "project/ArcError.h"
#include "project/EntryName.h"
#include "project/dTools.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace quillex {

namespace fs = std::filesystem;

namespace {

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

} // namespace

ProjectJobOutcome ProjectJobs::savepdf(const std::string& target, ProjectProgress& progress) {
    const fs::path work = main_.n();
    const fs::path listFile = work / kListFile;
    if (!SaveListToFile(listFile.string(), main_.List1().entries()))
        return Failed("cannot write the list order to " + listFile.string());

    std::vector<fs::path> files = listFolderFiles(work);
    const auto listed = [&](const fs::path& file) { return file.filename() == kListFile; };
    if (std::none_of(files.begin(), files.end(), listed)) return Failed("cannot list the files of " + work.string());
    // A project file saved into the work folder is not packed into itself.
    std::erase_if(files, [&](const fs::path& file) { return SameFile(file, target); });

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

ProjectJobOutcome ProjectJobs::lodpdf(const std::string& source, ProjectProgress& progress) {
    arc_.CloseAchive();
    arc_.Filename(source);
    std::vector<cFileInfo> entries;
    try {
        arc_.OpenAchive();
        entries = arc_.ListEntries();
    } catch (const ArcError& failure) {
        arc_.CloseAchive();
        return Failed(failure.what());
    }
    const auto holdsList = [](const cFileInfo& entry) { return entry.Filename() == kListFile; };
    if (std::none_of(entries.begin(), entries.end(), holdsList)) {
        arc_.CloseAchive();
        return Failed(source + " holds no image list");
    }
    // An older list file must not stand in for one that cannot be unpacked.
    const fs::path listFile = fs::path(main_.n()) / kListFile;
    std::error_code error;
    fs::remove(listFile, error);
    if (error) {
        arc_.CloseAchive();
        return Failed("cannot remove the old " + listFile.string() + ": " + error.message());
    }

    ProjectJobOutcome outcome;
    const std::set<std::string> failed = unpack(entries, outcome, progress);
    arc_.CloseAchive();
    if (failed.count(kListFile)) {
        outcome.failure = "the image list of " + source + " could not be unpacked";
        return outcome;
    }
    main_.List1().replaceFromListFile(listFile.string());
    outcome.done = true;
    return outcome;
}

std::set<std::string> ProjectJobs::unpack(const std::vector<cFileInfo>& entries, ProjectJobOutcome& outcome,
                                          ProjectProgress& progress) {
    std::set<std::string> unpacked, failed;
    for (size_t index = 0; index < entries.size(); ++index) {
        const std::string& name = entries[index].Filename();
        if (!IsPlainEntryName(name)) {
            outcome.skippedEntries.push_back(name + " (not a plain file name)");
            continue;
        }
        // Lookups by name find the first entry of that name.
        if (!unpacked.insert(name).second) continue;
        const std::string target = main_.n() + "/" + name;
        try {
            // An empty entry leaves no file behind, not even an older one of its name.
            if (entries[index].Length() == 0 && FileExists(target)) fs::remove(target);
            arc_.ExtractFile(int32_t(index), target);
        } catch (const std::exception& failure) {
            outcome.skippedEntries.push_back(name + " (" + failure.what() + ")");
            failed.insert(name);
        }
        progress.yield();
    }
    return failed;
}

} // namespace quillex
