// The file a capture is saved as: bitmap data under a ".jpg" name in the
// work folder, named after the moment of the save, which the main window
// then re-encodes in place as a JPEG work copy.
#pragma once

#include <QImage>

#include <chrono>
#include <string>

namespace quillex::capture {

// "dd-mm-yy-hh-mm-ss.jpg" of `moment` in local time; when a file of that
// name is in `folder` already, "-1", "-2", ... go before ".jpg" until one is free.
std::string CaptureFileName(const std::string& folder, std::chrono::system_clock::time_point moment);

struct SavedCapture {
    std::string path;  // the full path written
    std::string name;  // its file name
    std::string error; // empty when written
    bool ok() const { return error.empty(); }
};

// Writes `picture` as BMP data under a free capture name in `folder`,
// beside its place and renamed there on success.
SavedCapture SaveCapture(const QImage& picture, const std::string& folder,
                         std::chrono::system_clock::time_point moment);

} // namespace quillex::capture
