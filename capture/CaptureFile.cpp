/*
 * Picks a free time-stamped name in the folder, encodes the picture as BMP in memory and hands the
 * bytes to ReplaceFileContents at that path. Failures come back as text in SavedCapture, not as
 * exceptions, and the name and path are filled in either way.
 */
#include "capture/CaptureFile.h"

#include "app/build/OutputNames.h"
#include "platform/kernel/safe_file_write.h"

#include <QBuffer>

#include <filesystem>
#include <span>

namespace quillex::capture {

namespace fs = std::filesystem;

std::string CaptureFileName(const std::string& folder, std::chrono::system_clock::time_point moment) {
    const std::string stamp = build::TimeStamp(moment);
    std::string name = stamp + ".jpg";
    std::error_code error;
    // The error_code overload does not throw; on an error, exists reports false and the current
    // name is kept. With STAMP.jpg and STAMP-1.jpg present, the loop ends at STAMP-2.jpg.
    for (int count = 1; fs::exists(fs::path(folder) / name, error); ++count) {
        name = stamp + "-" + std::to_string(count) + ".jpg";
    }
    return name;
}

SavedCapture SaveCapture(const QImage& picture, const std::string& folder,
                         std::chrono::system_clock::time_point moment) {
    SavedCapture saved;
    saved.name = CaptureFileName(folder, moment);
    saved.path = (fs::path(folder) / saved.name).string();
    if (picture.isNull()) {
        saved.error = "there is no picture to save";
        return saved;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The conversion to RGB888 drops any alpha before the BMP encoding.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
        saved.error = "the picture could not be encoded";
        return saved;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (!ReplaceFileContents(saved.path, std::span<const uint8_t>(data, size_t(bytes.size())))) {
        saved.error = "the file could not be written";
    }
    return saved;
}

} // namespace quillex::capture
