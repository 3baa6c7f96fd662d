#include "app/AddReport.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace quillex {

namespace {

// Up to `count` bytes of `file` from `offset`; fewer where the file ends first.
std::string ReadAt(std::ifstream& file, std::uintmax_t offset, size_t count) {
    std::string bytes(count, '\0');
    file.clear();
    file.seekg(std::streamoff(offset));
    file.read(bytes.data(), std::streamsize(count));
    bytes.resize(size_t(file.gcount()));
    return bytes;
}

// Enough of a file's start to tell the formats apart (a metafile's mark lies at 40).
constexpr size_t kSignatureBytes = 44;

bool StartsAsPicture(std::string_view bytes, const std::string& path) {
    static constexpr std::array<std::string_view, 9> kSignatures = {
        std::string_view("\xFF\xD8", 2), std::string_view("\x89PNG", 4),  std::string_view("GIF8", 4),
        std::string_view("BM", 2),       std::string_view("II*\0", 4),    std::string_view("MM\0*", 4),
        std::string_view("\0\0\1\0", 4), std::string_view("\0\0\2\0", 4), std::string_view("\xD7\xCD\xC6\x9A", 4),
    };
    for (std::string_view signature : kSignatures)
        if (bytes.starts_with(signature)) return true;
    if (bytes.size() >= 44 && bytes.substr(40, 4) == " EMF") return true;
    // A Targa file has no signature: its ending is all there is to go by.
    return QString::fromStdString(path).endsWith(".tga", Qt::CaseInsensitive);
}

} // namespace

std::string WhySkipped(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "could not be read";
    const std::string start = ReadAt(file, 0, kSignatureBytes);
    if (file.bad()) return "could not be read";
    if (start.empty()) return "empty";
    return StartsAsPicture(start, path) ? "damaged" : "not a picture";
}

std::string AddReportText(const std::vector<std::string>& skipped) {
    if (skipped.empty()) return {};
    std::string text = skipped.size() == 1 ? "This file was not added:" : "These files were not added:";
    for (const std::string& path : skipped)
        text += "\n" + std::filesystem::path(path).filename().string() + ": " + WhySkipped(path);
    return text;
}

bool JpegEndsEarly(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::uintmax_t size = std::uintmax_t(file.tellg());
    if (ReadAt(file, 0, 2) != "\xFF\xD8") return false;
    // Walk the marker segments up to the first scan, reading their heads
    // only; an embedded thumbnail lies inside a segment and is skipped with it.
    std::uintmax_t at = 2;
    while (true) {
        const std::string head = ReadAt(file, at, 4);
        if (head.size() < 4 || uint8_t(head[0]) != 0xFF) return true;
        const auto marker = uint8_t(head[1]);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        at += 2 + (std::uintmax_t(uint8_t(head[2])) << 8 | uint8_t(head[3]));
        if (marker == 0xDA) break;
    }
    // Coded data never hold 0xFF 0xD9: the end-of-image marker closes the
    // picture. It is looked for from the end, where a whole file has it, so
    // only a damaged file is read back to its scan.
    constexpr std::uintmax_t kChunk = 64 * 1024;
    for (std::uintmax_t end = size; end > at + 1;) {
        const std::uintmax_t begin = end - std::min(kChunk, end - at);
        // Chunks overlap by a byte, so a marker across their border is found.
        if (ReadAt(file, begin, size_t(std::min(end + 1, size) - begin)).find("\xFF\xD9") != std::string::npos)
            return false;
        end = begin;
    }
    return true;
}

std::string DamagedJpegStatus(const std::vector<std::string>& damaged) {
    if (damaged.empty()) return {};
    std::string names;
    for (const std::string& path : damaged)
        names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    return "Damaged, shown as far as its data go: " + names;
}

} // namespace quillex
