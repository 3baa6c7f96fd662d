// The ordered list of pictures the builds place on the pages, with no
// widgets: the entries (file names of the JPEG work copies, in list order),
// the rows the list view shows, the work folder, the current entry and the
// selected copy. Every adder turns its source into a work copy through the
// converter first; only work copies are touched afterwards. The window's
// list view, labels and preview are views of it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillex {

// A row of the list view: its number text, its name, and the source file it
// came from (empty for rows made by addlivact).
struct ListRow {
    std::string number;
    std::string name;
    std::string source;
};

// What an adder shows while it works; the window's progress panel.
class AddProgress {
public:
    virtual ~AddProgress() = default;
    virtual void begin(int maximum) = 0;
    // The action label: UI text `entry`, " ", `subject`, for the file about to be converted.
    virtual void converting(int entry, const std::string& subject) = 0;
    // The bar's value, and the counter: UI text 118, " ", count, " / ", total,
    // where count is the place of the file just named among the total.
    virtual void advanced(int value, int count, int total) = 0;
    virtual void end() = 0;
    // The file at `source` has just joined the list.
    virtual void converted(const std::string& source) { (void)source; }
    // Lets pending window events run, so the panel stays painted.
    virtual void yield() = 0;
};

// Which adder: they differ in the texts they show and in the names they store.
enum class AddSource { OneChosenFile, SeveralChosenFiles, Folder, Drop };

// What an add did: the files that could not be converted were left out.
struct AddResult {
    int added = 0;
    std::vector<std::string> skipped; // source paths
    std::vector<std::string> damaged; // source paths of JPEG files added although they end early

    AddResult& operator+=(const AddResult& other) {
        added += other.added;
        skipped.insert(skipped.end(), other.skipped.begin(), other.skipped.end());
        damaged.insert(damaged.end(), other.damaged.begin(), other.damaged.end());
        return *this;
    }
};

// Converts the image file at `source` into a JPEG file at `target`; true when written.
using Converter = std::function<bool(const std::string& source, const std::string& target)>;
// Makes a converter for one worker of an add; each worker uses only its own.
using ConverterFactory = std::function<Converter()>;

// Text UI entries the adders show.
namespace ListTexts {
constexpr int DroppedFile = 117; // before a dropped file's path
constexpr int Counter = 118;
constexpr int AddingFile = 119; // before a chosen or folder file's name
} // namespace ListTexts

class ImageList {
public:
    ImageList(std::string workFolder, Converter converter);

    // --- the data ------------------------------------------------------------
    const std::string& workFolder() const { return workFolder_; }        // `n`, no trailing separator
    const std::vector<std::string>& entries() const { return entries_; } // List1
    const std::vector<ListRow>& rows() const { return rows_; }           // lv
    int currentIndex() const { return current_; }                        // List1's current entry, -1 none
    void setCurrentIndex(int index);
    // The folder List1 names for its entries; the adders set it to the work folder.
    const std::string& listFolder() const { return listFolder_; }
    void setListFolder(const std::string& folder) { listFolder_ = folder; }
    // `cr`: the selected work copy's full path, "" for none.
    const std::string& selectedCopy() const { return selected_; }
    void setSelectedCopy(const std::string& path) { selected_ = path; }
    // The full path of entry `index`'s work copy, or nothing when the entry
    // is not a plain file name (a list file can carry anything).
    std::optional<std::string> workCopyPath(int index) const;
    // The entry whose work copy is at `path`, -1 for none.
    int indexOfCopy(const std::string& path) const;

    // Called after every change of entries, rows or selection.
    std::function<void()> changed;
    // Called when a move reaches the list's edge.
    std::function<void()> beep;

    // --- adding --------------------------------------------------------------
    // The work copy's name for an incoming file `name`: `name` itself when the
    // work folder holds no such file, else a count prefix, raised until free.
    std::string WorkCopyName(const std::string& name) const;
    // Lets every adder convert on up to `workers` threads (at least one, also
    // for a single file), each with a converter from `factory`, while the
    // caller's thread runs the progress's yield; without it they convert one
    // file at a time with the list's own converter on the caller's thread.
    // The list fills in the adder's order and the names are decided before
    // the work starts, whatever the workers.
    void setParallelConversion(ConverterFactory factory, int workers);
    // Adds `paths` in order. Several chosen files keep their folder's case and
    // store lower-cased names; dropped paths must end in an image extension.
    // One chosen file shows no panel, but its add yields to the window as well.
    AddResult add(AddSource source, const std::vector<std::string>& paths, AddProgress* progress);
    // Every image file of `folder`, by name.
    AddResult loadfolder(const std::string& folder, AddProgress* progress);
    // A capture already saved in the work folder as `fltt`: re-encoded in
    // place and listed; no panel, but the add yields to the window.
    AddResult capt(const std::string& fln, const std::string& fltt, AddProgress* progress = nullptr);
    // Appends a row numbered actino + 1 naming `actiname`; the other two are not used.
    void addlivact(int16_t actino, const std::string& actiname, const std::string& actides = "",
                   const std::string& actvslu = "");
    bool convert(const std::string& source, const std::string& target) const { return converter_(source, target); }

    // --- ordering and removing -------------------------------------------------
    void sortlist(int sorttype); // 0 ascending, 1 descending, by character codes; the current entry stays current
    // clang-format off
    void Command8() { sortlist(0); rebuild(); }
    void Command9() { sortlist(1); rebuild(); }
    // clang-format on
    void Command4(); // move the current entry up
    void Command3(); // move the current entry down
    // Deletes entry `index`'s work copy (only inside the work folder) and the
    // entry; a selection of that copy is cleared.
    void remove(int index);
    // Deletes every work copy and empties the list and the selection.
    void clearitemes();
    // Rows made again from the entries; the current entry's row is selected.
    void rebuild();
    // The project window's refill: entries from `List.lst`, then the rows.
    void replaceFromListFile(const std::string& listFile);
    // Rows the list view shows selected: the current entry's, or none.
    int selectedRow() const { return current_; }

private:
    struct PlannedFile;
    struct FileHooks;
    static FileHooks YieldingHooks(AddProgress* progress);
    std::string WorkCopyName(const std::string& name, size_t prefix, const std::vector<std::string>& claimed) const;
    AddResult addPlanned(const std::vector<PlannedFile>& files, bool listRowWithSource, const FileHooks& hooks);
    void list(const PlannedFile& file, const std::string& entry, bool listRowWithSource);
    void notify();

    std::string workFolder_;
    std::string listFolder_;
    Converter converter_;
    ConverterFactory converterFactory_;
    int workers_ = 0; // 0: the caller's thread
    std::vector<std::string> entries_;
    std::vector<ListRow> rows_;
    int current_ = -1;
    std::string selected_;
};

// --- path helpers ------------------------------------------------------------
// The text after the last separator (the whole text when there is none).
std::string FileNameFromPath(const std::string& path);
// What a command on the selected work copy at `copy` says when it cannot read
// it: "The picture NAME could not be read."
std::string UnreadableCopyMessage(const std::string& copy);
// The text before the last separator.
std::string FolderFromPath(const std::string& path);
// A name that stays inside the folder it is joined to: not empty, no
// separator of either kind, not "." or "..".
bool IsPlainFileName(const std::string& name);
// Whether a dropped path ends in one of the image extensions the list takes.
bool IsDroppableImage(const std::string& path);
// The image files of `folder` the folder adder takes, sorted by name; hidden
// files are left out. Empty when the folder cannot be listed.
std::vector<std::string> ListImageFiles(const std::string& folder);

// --- the list-order file ---------------------------------------------------------
// Writes the entries, one a line ended by CR LF, in Windows-1252; the file is
// replaced only once written whole. False on failure.
bool SaveListToFile(const std::string& path, const std::vector<std::string>& list);
// The lines of the file (ended by CR, CR LF or the end), from Windows-1252;
// as far as it could be read; empty when missing.
std::vector<std::string> LoadListFromFile(const std::string& path);

} // namespace quillex
