/*
 * Makes the two parts of the page-group folder's name: a local-time stamp and one path component
 * free of separators.
 */
#include "app/build/OutputNames.h"

#include <cstdio>
#include <ctime>

namespace build {

std::string TimeStamp(std::chrono::system_clock::time_point moment) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    // tm_mon counts from 0, hence the + 1; the year keeps only its last two digits.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d-%02d-%02d-%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string SafeFolderName(const std::string& name) {
    std::string safe = name;
    for (char& c : safe) {
        unsigned char byte = static_cast<unsigned char>(c);
        // Bytes are compared unsigned, so bytes of 0x80 and up stay; "a/b" becomes "a_b", and ".."
        // becomes "__" below.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) {
            c = '_';
        }
    }
    if (safe == "." || safe == "..") {
        safe.assign(safe.size(), '_');
    }
    return safe;
}

} // namespace build
