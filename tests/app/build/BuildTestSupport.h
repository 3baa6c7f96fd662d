// A build of the fake window against recording writers, with the desktop
// services faked and a temporary folder for the output.
#pragma once

#include "app/build/PdfBuilds.h"
#include "tests/support/FakeBuildWindow.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/RecordingWriter.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace buildtest {

class RecordedBuild : public ::testing::Test {
protected:
    RecordedBuild()
        : builds(
              window, [this](const build::BuildSettings&) { return MakeWriter(); },
              [this](const std::string& path) { return window.PictureSize(path); }) {
        window.settings.workFolder = dir.file("work");
        window.settings.outputfn = dir.file("out.pdf");
        window.settings.documents = dir.path().string();
    }

    std::unique_ptr<BuildWriter> MakeWriter() {
        auto writer = std::make_unique<fixtures::RecordingWriter>();
        writer->failing = failing;
        if (prepare) {
            prepare(*writer);
        }
        writer->onRelease = [this](const fixtures::RecordingWriter& released) {
            writers.push_back(released);
            writers.back().onRelease = nullptr;
        };
        return writer;
    }

    // `count` entries "e0.jpg", "e1.jpg", ... all of one picture size.
    void List(int count, int width, int height) {
        for (int n = 0; n < count; ++n) {
            std::string name = "e" + std::to_string(n) + ".jpg";
            window.settings.entries.push_back(name);
            window.pictures[name] = {width, height};
        }
    }

    // A custom page size of that many points.
    void CustomPage(double width, double height) {
        window.settings.pageSizeIndex = 18;
        window.settings.customWidth = width;
        window.settings.customHeight = height;
    }

    fixtures::RecordingWriter& Writer(size_t n = 0) { return writers.at(n); }

    // Both builds, started with the settings as they are, refuse them with
    // `prompt` as a stop message before anything is written.
    void ExpectBothBuildsRefuse(const std::string& prompt) {
        builds.lblADVANCE_Click(window.settings);
        builds.Command6(window.settings);
        ASSERT_TRUE(writers.empty());
        ASSERT_EQ(services.messageBoxes.shown.size(), 2u);
        EXPECT_EQ(services.messageBoxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
        EXPECT_EQ(services.messageBoxes.shown[0].prompt, prompt);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }

    fixtures::TempDir dir;
    fixtures::FakeServices services;
    fixtures::FakeBuildWindow window;
    std::set<std::string> failing;                           // calls every new writer fails
    std::function<void(fixtures::RecordingWriter&)> prepare; // for each new writer
    std::deque<fixtures::RecordingWriter> writers;           // as each was released
    PdfBuilds builds;
};

} // namespace buildtest
