// The project window's two jobs without the window: saving the image list
// with the work copies it names as a project file, and loading one back into
// the work folder and the list.
#pragma once

#include "app/MainWindowServices.h"
#include "project/dFileArc.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillex {

// What the window shows of a save while it runs.
class ProjectProgress {
public:
    virtual ~ProjectProgress() = default;
    // The bar's maximum, with its value back at 0.
    virtual void begin(int maximum) = 0;
    // A file went into the archive; `value` files are in now.
    virtual void packed(const std::string& name, int32_t size, int value) = 0;
    // Lets pending window events run, so the window stays painted.
    virtual void yield() = 0;
};

// How a job ended. A job that is not done changed nothing the user keeps:
// a failed save leaves the old project file, a failed load the list and the
// work folder as they were.
struct ProjectJobOutcome {
    bool done = false;
    std::string failure;                     // why not, when not done
    bool restored = true;                    // false when a failed load could not put the work folder back
    std::vector<std::string> skippedEntries; // entries a load left out, with why
};

class ProjectJobs {
public:
    static constexpr const char* kListFile = "List.lst";

    explicit ProjectJobs(MainWindowServices& main) : main_(main) {}

    // Writes the list order to List.lst in the work folder, then packs the
    // work copy of every listed entry once, in list order, and List.lst into
    // `target`, written beside it and renamed over it once whole. Nothing
    // else of the work folder goes in.
    ProjectJobOutcome savepdf(const std::string& target, ProjectProgress& progress);
    // Reads the whole listing of `source` first; only an archive whose
    // entries all fit the file and which holds List.lst is unpacked. Entries
    // whose names would leave the work folder are skipped, the first entry
    // of a name counts. Everything is unpacked beside the work folder and
    // moved in only when all of it was, then the list is rebuilt from the
    // unpacked List.lst; a load that fails leaves the work folder as it was.
    ProjectJobOutcome lodpdf(const std::string& source, ProjectProgress& progress);

private:
    std::vector<std::filesystem::path> filesToPack(const std::filesystem::path& listFile, const std::string& target);
    // Unpacks the archive's `entries` and moves them into the work folder;
    // `outcome` says how it went and which entries were left out.
    void unpack(const std::string& source, const std::vector<cFileInfo>& entries, ProjectJobOutcome& outcome,
                ProjectProgress& progress);

    MainWindowServices& main_;
    dFileArc arc_;
};

} // namespace quillex
