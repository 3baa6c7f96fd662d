#include "app/AddReport.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace quillex {

namespace {

// The first bytes of a file, or nothing when it cannot be opened.
std::optional<std::string> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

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
    const std::optional<std::string> bytes = ReadAll(path);
    if (!bytes) return "could not be read";
    if (bytes->empty()) return "empty";
    return StartsAsPicture(*bytes, path) ? "damaged" : "not a picture";
}

std::string AddReportText(const std::vector<std::string>& skipped) {
    if (skipped.empty()) return {};
    std::string text = skipped.size() == 1 ? "This file was not added:" : "These files were not added:";
    for (const std::string& path : skipped)
        text += "\n" + std::filesystem::path(path).filename().string() + ": " + WhySkipped(path);
    return text;
}

bool JpegEndsEarly(const std::string& path) {
    const std::optional<std::string> read = ReadAll(path);
    if (!read) return false;
    const std::string_view bytes(*read);
    if (!bytes.starts_with("\xFF\xD8")) return false;
    // Walk the marker segments up to the first scan; an embedded thumbnail
    // lies inside a segment and is skipped with it.
    size_t at = 2;
    while (true) {
        if (at + 4 > bytes.size() || uint8_t(bytes[at]) != 0xFF) return true;
        const auto marker = uint8_t(bytes[at + 1]);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        const size_t length = size_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
        at += 2 + length;
        if (marker == 0xDA) break;
    }
    // Coded data never hold 0xFF 0xD9: the end-of-image marker closes the picture.
    return at > bytes.size() || bytes.find("\xFF\xD9", at) == std::string_view::npos;
}

std::string DamagedJpegStatus(const std::vector<std::string>& damaged) {
    if (damaged.empty()) return {};
    std::string names;
    for (const std::string& path : damaged)
        names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
    return "Damaged, shown as far as its data go: " + names;
}

} // namespace quillex
