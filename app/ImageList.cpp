#include "app/ImageList.h"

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
    // A dangling link or a file we may not see counts as taken as well.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found || error.value() == EACCES;
}

std::string LowerCase(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

} // namespace

// --- path helpers -----------------------------------------------------------------

std::string FileNameFromPath(const std::string& path) {
    const size_t at = path.find_last_of(kSeparator);
    return at == std::string::npos ? path : path.substr(at + 1);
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

std::string ImageList::WorkCopyName(const std::string& name) const {
    if (!Taken(Join(workFolder_, name))) return name;
    // The count prefix can be taken as well (files a project brought along):
    // raise it until the name is free, so no work copy is overwritten.
    for (size_t prefix = entries_.size();; ++prefix) {
        const std::string candidate = std::to_string(prefix) + name;
        if (!Taken(Join(workFolder_, candidate))) return candidate;
    }
}

AddResult ImageList::addOne(const std::string& source, const std::string& name, bool listRowWithSource) {
    AddResult result;
    const std::string entry = WorkCopyName(name);
    if (!convert(source, Join(workFolder_, entry))) {
        result.skipped.push_back(source);
        return result;
    }
    const auto before = int16_t(entries_.size());
    listFolder_ = workFolder_;
    entries_.push_back(entry);
    if (listRowWithSource && entry == name) rows_.push_back({std::to_string(rows_.size() + 1), name, source});
    else addlivact(before, entry);
    result.added = 1;
    return result;
}

AddResult ImageList::add(AddSource source, const std::vector<std::string>& paths, AddProgress* progress) {
    AddResult total;
    const bool withPanel = progress && source != AddSource::OneChosenFile && !paths.empty();
    const int count = int(paths.size());
    if (withPanel) {
        progress->begin(count);
        progress->yield();
        if (source == AddSource::SeveralChosenFiles) progress->advanced(0, 0, count);
    }
    for (int i = 1; i <= count; ++i) {
        const std::string& path = paths[size_t(i - 1)];
        std::string name = FileNameFromPath(path);
        if (source == AddSource::Drop) {
            if (!IsDroppableImage(path)) continue;
            if (withPanel) {
                progress->yield();
                progress->converting(ListTexts::DroppedFile, path);
                progress->advanced(i, i, count);
            }
        } else if (source == AddSource::SeveralChosenFiles) {
            // Only the stored name is lower-cased: the folder is read as given.
            name = LowerCase(name);
            if (withPanel) {
                progress->converting(ListTexts::AddingFile, name);
                progress->yield();
            }
        }
        if (IsPlainFileName(name)) total += addOne(path, name, true);
        else total.skipped.push_back(path);
        if (withPanel && source == AddSource::SeveralChosenFiles) {
            progress->advanced(i, i, count);
            progress->yield();
        }
    }
    if (withPanel) progress->end();
    notify();
    return total;
}

AddResult ImageList::loadfolder(const std::string& folder, AddProgress* progress) {
    AddResult total;
    const std::vector<std::string> names = ListImageFiles(folder);
    if (names.empty()) return total;
    const int last = int(names.size()) - 1;
    if (progress) {
        progress->begin(last);
        progress->yield();
    }
    for (int i = 0; i <= last; ++i) {
        const std::string& name = names[size_t(i)];
        const std::string source = Join(folder, name);
        if (progress) {
            progress->converting(ListTexts::AddingFile, name);
            progress->yield();
        }
        total += addOne(source, name, false);
        if (progress) {
            progress->advanced(i, i, last);
            progress->yield();
        }
    }
    if (progress) progress->end();
    notify();
    return total;
}

AddResult ImageList::capt(const std::string& fln, const std::string& fltt) {
    AddResult result;
    if (!IsPlainFileName(fltt) || !convert(fln, Join(workFolder_, fltt))) {
        result.skipped.push_back(fln);
        return result;
    }
    listFolder_ = workFolder_;
    entries_.push_back(fltt);
    rows_.push_back({std::to_string(rows_.size() + 1), FileNameFromPath(fln), fln});
    result.added = 1;
    notify();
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
    std::stable_sort(entries_.begin(), entries_.end(), [&](const std::string& a, const std::string& b) {
        const int order = codes(a).compare(codes(b), Qt::CaseSensitive);
        return sorttype == 0 ? order < 0 : order > 0;
    });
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
    rebuild();
}

} // namespace quillex
