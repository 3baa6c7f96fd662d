/*
 * Splits a file name from a path and decides whether an archive's stored name can be joined to a
 * folder as it is.
 */
#include "project/EntryName.h"

std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsPlainEntryName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        // Bytes of 0x80 and up pass, so UTF-8 names stay allowed.
        if (byte < 0x20 || byte == 0x7F) return false;
        if (ch == '/' || ch == '\\' || ch == ':' || ch == '*' || ch == '?') return false;
    }
    return true;
}
