// The main window as the builds see it in tests: a settings value with the
// option pages' design values, picture sizes from a table, and a progress
// that records what the builds showed.
#pragma once

#include "app/build/BuildPage.h"
#include "app/build/BuildProgress.h"
#include "app/build/BuildSettings.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

class FakeBuildWindow : public build::BuildProgress {
public:
    FakeBuildWindow();

    build::BuildSettings settings;
    // Picture sizes in pixels by file name; a name missing here is read
    // from the file's JPEG header.
    std::map<std::string, std::pair<int, int>> pictures;
    std::optional<build::PixelSize> PictureSize(const std::string& path) const;

    // What the builds did to the window.
    std::vector<std::string> statusCaptions;
    std::vector<bool> waitPointers;
    std::vector<int> progressValues;
    std::vector<std::string> nextNames, counts;
    std::vector<bool> buildRunning;
    bool panelVisible = false;
    int yields = 0;
    std::function<void()> onYield;

    void Running(bool running) override { buildRunning.push_back(running); }
    void ShowPanel() override { panelVisible = true; }
    void HidePanel() override { panelVisible = false; }
    void SetProgressMax(int) override {}
    void SetProgressValue(int value) override { progressValues.push_back(value); }
    void SetCount(const std::string& text) override { counts.push_back(text); }
    void SetNextName(const std::string& text) override { nextNames.push_back(text); }
    void ShowPicture(const std::string&) override {}
    void ClearPicture() override {}
    std::string Status() override { return status_; }
    void SetStatus(const std::string& text) override;
    void SetWaitPointer(bool wait) override { waitPointers.push_back(wait); }
    void ClearPreview() override {}
    void Yield() override;

private:
    std::string status_ = "Ready";
};

} // namespace fixtures
