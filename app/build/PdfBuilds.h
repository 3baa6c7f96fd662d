// The two builds of the main window: the single document of every listed
// picture, and one single-page document per page group in a new dated
// folder. Each takes its settings as one value when it starts, writes
// through its own writer, shows its progress, yields to the window's events
// once a page and in the composer's slots, and ends with the offer to open
// its result.
//
// A step that fails once the first page has begun is passed over and the
// next one runs; a document that was not written is reported as a failure,
// never as success, and pictures that could not be read are named. While a
// build runs a second one is refused.
#pragma once

#include "app/build/BuildPage.h"
#include "app/build/BuildSettings.h"
#include "app/build/BuildWriter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace build {
class BuildProgress;
}

class PdfBuilds {
public:
    using WriterFactory = std::function<std::unique_ptr<BuildWriter>(const build::BuildSettings&)>;

    // Builds through real writers, reading picture sizes from the JPEG headers.
    explicit PdfBuilds(build::BuildProgress& progress);
    PdfBuilds(build::BuildProgress& progress, WriterFactory makeWriter, build::PictureSizer pictureSize);

    // The build of the settings' output type, with these settings (the
    // window has asked for the single document's path); nothing while a
    // build runs.
    void Start(const build::BuildSettings& settings);
    // The single document, written to the settings' output path. Each build
    // keeps its own copy of the settings it was given.
    void lblADVANCE_Click(build::BuildSettings settings);
    // One document per page group under the projects folder.
    void Command6(build::BuildSettings settings);

    bool Running() const { return running_; }

private:
    class RunningScope;
    class Steps;

    void Single(const build::BuildSettings& settings);
    void Groups(const build::BuildSettings& settings);
    bool SettingsAccepted(const build::BuildSettings& settings);
    bool ListAccepted(const build::BuildSettings& settings);
    bool CustomSizeAccepted(const build::BuildSettings& settings);
    void SetUpProgressPanel(const build::BuildSettings& settings);
    void PageStart(build::BuildPage& page);
    void Fail(const std::string& path, const std::string& cause);
    void ShowCreated(const std::vector<std::string>& missing);
    void EndWithQuestion(const build::BuildSettings& settings, const std::string& path, int endText,
                         const std::vector<std::string>& missing);

    build::BuildProgress& progress_;
    WriterFactory makeWriter_;
    build::PictureSizer pictureSize_;
    bool running_ = false;
    std::string statusBefore_;
};
