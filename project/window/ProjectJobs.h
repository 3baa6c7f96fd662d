// The project window's two jobs without the window: saving the image list
// with every file of the work folder as a project file, and loading one back
// into the work folder and the list.
#pragma once

#include "app/MainWindowServices.h"
#include "project/dFileArc.h"

#include <cstdint>
#include <set>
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
    std::vector<std::string> skippedEntries; // entries a load left out, with why
};

class ProjectJobs {
public:
    static constexpr const char* kListFile = "List.lst";

    explicit ProjectJobs(MainWindowServices& main) : main_(main) {}

    // Writes the list order to List.lst in the work folder, then packs every
    // file of the work folder into `target`, written beside it and renamed
    // over it once whole.
    ProjectJobOutcome savepdf(const std::string& target, ProjectProgress& progress);
    // Reads the whole listing of `source` first; only an archive whose
    // entries all fit the file and which holds List.lst is unpacked. Entries
    // whose names would leave the work folder are skipped, the first entry
    // of a name counts, and the list is rebuilt from the unpacked List.lst.
    ProjectJobOutcome lodpdf(const std::string& source, ProjectProgress& progress);

private:
    // Unpacks the listed entries into the work folder; the ones left out go
    // to `outcome`. Returns the names that could not be written.
    std::set<std::string> unpack(const std::vector<cFileInfo>& entries, ProjectJobOutcome& outcome,
                                 ProjectProgress& progress);

    MainWindowServices& main_;
    dFileArc arc_;
};

} // namespace quillex
