#include "app/ImageList.h"

#include "app/AddReport.h"
#include "app/ParallelConversion.h"
#include "app/build/ImageExtensions.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/safe_file_write.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quillex {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';

std::string Join(const std::string& folder, const std::string& name) { return folder + kSeparator + name; }

bool Taken(const std::string& path) {
    std::error_code error;
    // A dangling link counts as taken as well. A name that cannot be looked
    // up at all (too long for the folder, or in a folder we may not search)
    // is not: no other name would fare better, and the conversion to it
    // fails and is reported, where counting it as taken would raise the
    // count prefix for ever.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::string LowerCase(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

} // namespace

// --- path helpers -----------------------------------------------------------------

std::string FileNameFromPath(const std::string& path) {
    const size_t at = path.find_last_of(kSeparator);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string UnreadableCopyMessage(const std::string& copy) {
    return "The picture " + FileNameFromPath(copy) + " could not be read.";
}

std::string FolderFromPath(const std::string& path) {
    const size_t at = path.find_last_of(kSeparator);
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool IsDroppableImage(const std::string& path) {
    // The ending's letters, without its dot, whatever their case.
    const std::string lower = LowerCase(path);
    return std::any_of(kImageExtensions.begin(), kImageExtensions.end(),
                       [&](std::string_view extension) { return lower.ends_with(extension.substr(1)); });
}

std::vector<std::string> ListImageFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.') || !it->is_regular_file(error)) continue;
        const std::string lower = LowerCase(name);
        for (std::string_view extension : kImageExtensions) {
            if (lower.ends_with(extension)) {
                names.push_back(name);
                break;
            }
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    return names;
}

// --- the list-order file ------------------------------------------------------------

bool SaveListToFile(const std::string& path, const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& entry : list) text += platform::Utf8ToAnsi(entry) + "\r\n";
    return ReplaceFileContents(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<std::string> LoadListFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(platform::AnsiToUtf8(text.substr(start, end - start)));
        start = end;
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

// --- the list -------------------------------------------------------------------------

ImageList::ImageList(std::string workFolder, Converter converter)
    : workFolder_(std::move(workFolder)), converter_(std::move(converter)) {}

void ImageList::notify() {
    if (changed) changed();
}

void ImageList::setCurrentIndex(int index) { current_ = index >= 0 && index < int(entries_.size()) ? index : -1; }

std::optional<std::string> ImageList::workCopyPath(int index) const {
    if (index < 0 || index >= int(entries_.size()) || !IsPlainFileName(entries_[size_t(index)])) return std::nullopt;
    return Join(workFolder_, entries_[size_t(index)]);
}

int ImageList::indexOfCopy(const std::string& path) const {
    for (int i = 0; i < int(entries_.size()); ++i)
        if (workCopyPath(i) == path) return i;
    return -1;
}

std::string ImageList::WorkCopyName(const std::string& name) const { return WorkCopyName(name, entries_.size(), {}); }

std::string ImageList::WorkCopyName(const std::string& name, size_t prefix,
                                    const std::vector<std::string>& claimed) const {
    // Names given to earlier files of the same add count as taken: their
    // copies may not be written yet.
    auto free = [&](const std::string& candidate) {
        return !Taken(Join(workFolder_, candidate)) &&
               std::find(claimed.begin(), claimed.end(), candidate) == claimed.end();
    };
    if (free(name)) return name;
    // The count prefix can be taken as well (files a project brought along):
    // raise it until the name is free, so no work copy is overwritten.
    for (;; ++prefix) {
        const std::string candidate = std::to_string(prefix) + name;
        if (free(candidate)) return candidate;
    }
}

void ImageList::setParallelConversion(ConverterFactory factory, int workers) {
    converterFactory_ = std::move(factory);
    workers_ = std::max(workers, 1);
}

// A file an adder takes: where it comes from, the name it comes in under, its
// place among what the adder was given (for the progress panel), whether it
// is converted at all, and the entry it must be listed as (a capture's,
// converted in place), else the clash rule names it.
struct ImageList::PlannedFile {
    std::string source;
    std::string name;
    int position = 0;
    bool convertible = true;
    std::string fixedEntry;
};

// What the progress panel shows around each planned file, by its index.
struct ImageList::FileHooks {
    std::function<void(size_t file)> before;
    std::function<void(size_t file)> after;
    std::function<void()> idle;
    std::function<void(const std::string& source)> converted = [](const std::string&) {};
};

// Hooks that show nothing but let the window run its events while the
// workers convert, and hand each listed file's picture to the progress.
ImageList::FileHooks ImageList::YieldingHooks(AddProgress* progress) {
    FileHooks hooks{[](size_t) {}, [](size_t) {}, [] {}};
    if (progress) {
        hooks.idle = [progress] { progress->yield(); };
        hooks.converted = [progress](const std::string& converted) { progress->converted(converted); };
    }
    return hooks;
}

void ImageList::list(const PlannedFile& file, const std::string& entry, bool listRowWithSource) {
    const auto before = int16_t(entries_.size());
    listFolder_ = workFolder_;
    entries_.push_back(entry);
    // A file renamed by the clash rule gets a plain row naming its entry.
    if (listRowWithSource && (entry == file.name || !file.fixedEntry.empty()))
        rows_.push_back({std::to_string(rows_.size() + 1), file.name, file.source});
    else addlivact(before, entry);
}

AddResult ImageList::addPlanned(const std::vector<PlannedFile>& files, bool listRowWithSource, const FileHooks& hooks) {
    // Every name is decided in list order before any work starts, as if each
    // file before it had been added: the copies are the same on any number of workers.
    std::vector<ConversionJob> jobs;
    std::vector<size_t> fileOfJob;
    std::vector<std::string> names;
    for (size_t file = 0; file < files.size(); ++file) {
        const PlannedFile& planned = files[file];
        if (!planned.convertible) continue;
        names.push_back(!planned.fixedEntry.empty() ? planned.fixedEntry
                                                    : WorkCopyName(planned.name, entries_.size() + jobs.size(), names));
        jobs.push_back({planned.source, Join(workFolder_, names.back())});
        fileOfJob.push_back(file);
    }

    std::vector<bool> failed(files.size());
    size_t shown = 0; // files whose progress the panel has shown whole
    auto showUntil = [&](size_t end) {
        for (; shown < end; ++shown) {
            failed[shown] = true;
            hooks.before(shown);
            hooks.after(shown);
        }
    };
    AddResult result;
    ConversionSteps steps;
    steps.makeConverter = [this]() -> JobConverter { return converterFactory_ ? converterFactory_() : converter_; };
    steps.before = [&](size_t job) {
        showUntil(fileOfJob[job]);
        hooks.before(fileOfJob[job]);
    };
    steps.after = [&](size_t job, bool converted) {
        const PlannedFile& file = files[fileOfJob[job]];
        if (converted) {
            list(file, names[job], listRowWithSource);
            ++result.added;
            if (JpegEndsEarly(file.source)) result.damaged.push_back(file.source);
            hooks.converted(file.source);
        }
        failed[fileOfJob[job]] = !converted;
        hooks.after(fileOfJob[job]);
        shown = fileOfJob[job] + 1;
    };
    steps.idle = hooks.idle;
    ConvertInOrder(jobs, converterFactory_ ? workers_ : 0, steps);
    showUntil(files.size());
    for (size_t file = 0; file < files.size(); ++file)
        if (failed[file]) result.skipped.push_back(files[file].source);
    return result;
}

AddResult ImageList::add(AddSource source, const std::vector<std::string>& paths, AddProgress* progress) {
    const bool withPanel = progress && source != AddSource::OneChosenFile && !paths.empty();
    const int count = int(paths.size());
    if (withPanel) {
        progress->begin(count);
        progress->yield();
        if (source == AddSource::SeveralChosenFiles) progress->advanced(0, 0, count);
    }
    std::vector<PlannedFile> files;
    for (int i = 1; i <= count; ++i) {
        const std::string& path = paths[size_t(i - 1)];
        if (source == AddSource::Drop && !IsDroppableImage(path)) continue;
        std::string name = FileNameFromPath(path);
        // Only the stored name is lower-cased: the folder is read as given.
        if (source == AddSource::SeveralChosenFiles) name = LowerCase(name);
        files.push_back({path, name, i, IsPlainFileName(name), {}});
    }
    FileHooks hooks = YieldingHooks(progress);
    if (withPanel && source == AddSource::Drop) {
        hooks.before = [&](size_t file) {
            progress->yield();
            progress->converting(ListTexts::DroppedFile, files[file].source);
            progress->advanced(files[file].position, files[file].position, count);
        };
    } else if (withPanel) {
        hooks.before = [&](size_t file) {
            // The counter names the file the panel shows, as the build's does.
            progress->converting(ListTexts::AddingFile, files[file].name);
            progress->advanced(files[file].position, files[file].position, count);
            progress->yield();
        };
        hooks.after = [progress](size_t) { progress->yield(); };
    }
    const AddResult total = addPlanned(files, true, hooks);
    if (withPanel) progress->end();
    notify();
    return total;
}

AddResult ImageList::loadfolder(const std::string& folder, AddProgress* progress) {
    const std::vector<std::string> names = ListImageFiles(folder);
    if (names.empty()) return {};
    const int last = int(names.size()) - 1;
    std::vector<PlannedFile> files;
    for (int i = 0; i <= last; ++i) files.push_back({Join(folder, names[size_t(i)]), names[size_t(i)], i, true, {}});
    FileHooks hooks = YieldingHooks(progress);
    if (progress) {
        progress->begin(last);
        progress->yield();
        hooks.before = [&](size_t file) {
            // The bar runs from 0 to the last index; the counter names the
            // file shown among all of them, from 1.
            progress->converting(ListTexts::AddingFile, files[file].name);
            progress->advanced(files[file].position, files[file].position + 1, last + 1);
            progress->yield();
        };
        hooks.after = [progress](size_t) { progress->yield(); };
    }
    const AddResult total = addPlanned(files, false, hooks);
    if (progress) progress->end();
    notify();
    return total;
}

AddResult ImageList::capt(const std::string& fln, const std::string& fltt, AddProgress* progress) {
    const std::vector<PlannedFile> file{{fln, FileNameFromPath(fln), 1, IsPlainFileName(fltt), fltt}};
    const AddResult result = addPlanned(file, true, YieldingHooks(progress));
    if (result.added > 0) notify();
    return result;
}

void ImageList::addlivact(int16_t actino, const std::string& actiname, const std::string&, const std::string&) {
    rows_.push_back({std::to_string(int(actino) + 1), actiname, {}});
}

// --- ordering and removing ------------------------------------------------------------------

void ImageList::sortlist(int sorttype) {
    if (sorttype != 0 && sorttype != 1) return;
    // Ordinal by character codes; equal entries keep their order.
    auto codes = [](const std::string& text) { return QString::fromStdString(text); };
    // The current entry stays current at its new place: the highlighted row
    // goes on naming the picture the preview shows and the edits act on.
    const std::optional<std::string> current = current_ >= 0 ? std::optional(entries_[size_t(current_)]) : std::nullopt;
    std::stable_sort(entries_.begin(), entries_.end(), [&](const std::string& a, const std::string& b) {
        const int order = codes(a).compare(codes(b), Qt::CaseSensitive);
        return sorttype == 0 ? order < 0 : order > 0;
    });
    if (current) current_ = int(std::find(entries_.begin(), entries_.end(), *current) - entries_.begin());
}

void ImageList::Command4() {
    if (current_ < 0) return;
    if (current_ == 0) {
        if (beep) beep();
    } else {
        std::swap(entries_[size_t(current_ - 1)], entries_[size_t(current_)]);
        --current_;
    }
    rebuild();
}

void ImageList::Command3() {
    if (current_ < 0) return;
    if (current_ >= int(entries_.size()) - 1) {
        if (beep) beep();
    } else {
        std::swap(entries_[size_t(current_)], entries_[size_t(current_ + 1)]);
        ++current_;
    }
    rebuild();
}

void ImageList::remove(int index) {
    if (index < 0 || index >= int(entries_.size())) return;
    if (const auto path = workCopyPath(index)) {
        std::error_code ignored;
        fs::remove(*path, ignored);
        if (*path == selected_) selected_.clear();
    }
    entries_.erase(entries_.begin() + index);
    if (index == current_) current_ = -1;
    else if (index < current_) --current_;
    rebuild();
}

void ImageList::clearitemes() {
    if (entries_.empty()) return;
    selected_.clear();
    for (int i = 0; i < int(entries_.size()); ++i) {
        if (const auto path = workCopyPath(i)) {
            std::error_code ignored;
            fs::remove(*path, ignored);
        }
    }
    entries_.clear();
    rows_.clear();
    current_ = -1;
    notify();
}

void ImageList::rebuild() {
    rows_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) addlivact(int16_t(i), entries_[i], listFolder_, "");
    notify();
}

void ImageList::replaceFromListFile(const std::string& listFile) {
    entries_.clear();
    listFolder_ = workFolder_;
    // A list file travels inside a project: an entry that is not a plain
    // file name could reach outside the work folder and is left out.
    for (std::string& entry : LoadListFromFile(listFile))
        if (IsPlainFileName(entry)) entries_.push_back(std::move(entry));
    current_ = -1;
    selected_.clear(); // no row is highlighted, so no copy is selected
    rebuild();
}

} // namespace quillex
