// The two builds of the main window: the single document of every listed
// picture, and one single-page document per page group in a new dated
// folder. Each writes through its own writer, reads the window's options
// at the moment it uses them, yields to the window's events once a page
// and in the composer's slots, and ends with the offer to open its result.
//
// A step that fails once the first page has begun is passed over and the
// next one runs; a document that was not written is reported as a failure,
// never as success. While a build runs a second one is refused.
#pragma once

#include "app/build/BuildWriter.h"

#include <functional>
#include <memory>
#include <string>

class BuildWindow;

namespace build {
struct BuildPage;
}

class PdfBuilds {
public:
    using WriterFactory = std::function<std::unique_ptr<BuildWriter>()>;

    // Builds through real writers.
    explicit PdfBuilds(BuildWindow& window);
    PdfBuilds(BuildWindow& window, WriterFactory makeWriter);

    // The build command ("Start Build PDF", menu "Build PDF"): refuses an
    // empty list, asks for the single document's path, and runs the build
    // of the chosen output type.
    void StartBuildPdf();
    // The single document, written to the window's Outputfn path.
    void lblADVANCE_Click();
    // One document per page group under the projects folder.
    void Command6();

    bool Running() const { return running_; }

private:
    class RunningScope;
    class Steps;

    bool CustomSizeAccepted();
    void SetUpProgressPanel();
    void PageStart(build::BuildPage& page);
    void DocumentInformation(BuildWriter& pdf);
    int32_t Orientation();
    void Fail(const std::string& path, const std::string& cause);
    void EndWithQuestion(const std::string& path, int endText);

    BuildWindow& window_;
    WriterFactory makeWriter_;
    bool running_ = false;
    std::string statusBefore_;
};
