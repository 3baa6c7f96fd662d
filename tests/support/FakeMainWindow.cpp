/*
 * Stands in for the main window: its image list calls back into convert, which logs each path pair
 * and then either runs the real converter at the chosen quality or copies the file.
 */
#include "tests/support/FakeMainWindow.h"

#include "app/JpegConverter.h"

#include <filesystem>
#include <system_error>

namespace fixtures {

FakeMainWindow::FakeMainWindow(const std::string& workFolder, bool realConverter, int quality)
    : realConverter_(realConverter), quality_(quality),
      list_(workFolder,
            [this](const std::string& source, const std::string& target) { return convert(source, target); }) {}

FakeMainWindow::~FakeMainWindow() = default;

bool FakeMainWindow::convert(const std::string& ipath, const std::string& apath) {
    conversions.emplace_back(ipath, apath);
    if (realConverter_) {
        // Made on the first real conversion only, then reused.
        if (!converter_) converter_ = std::make_unique<quillex::conve>();
        return quillex::convert(*converter_, ipath, apath, quality_);
    }
    // copy_file fails when both paths name one file, so that case succeeds if the file exists.
    if (ipath == apath) return std::filesystem::exists(ipath);
    std::error_code error;
    std::filesystem::copy_file(ipath, apath, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

std::string FakeMainWindow::LangTextEntry(int index) const {
    const auto found = texts.find(index);
    return found == texts.end() ? std::string() : found->second;
}

} // namespace fixtures
