// A program folder with the pictures the main window reads, a documents
// folder, a settings file of its own, the desktop services replaced by fakes
// and the UI text table filled with "[n]" for entry n, so a test sees which
// entry each control took.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/frmTEST.h"
#include "platform/registry/settings_store.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"

namespace quillex::testing {

class WindowEnvironment {
public:
    WindowEnvironment();

    static void numberTheTexts();
    static void clearTexts();
    static void setText(int index, const std::string& text);
    void writeFile(const std::string& relative, const std::string& contents = "x");
    std::string programFolder() const { return program.path().string(); }

    // An option value as stored, "<none>" when there is none.
    std::string option(const std::string& name);
    void storeOption(const std::string& name, const std::string& value);

    fixtures::TempDir program;
    fixtures::TempDir home;
    fixtures::FakeServices services;
    platform::SettingsStore store;
};

// A main window over such an environment.
class MainWindowTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    void load();

    template <class W>
    W* get(const char* name, int index = -1) {
        return window->controls().get<W>(name, index);
    }
    QWidget* widget(const char* name, int index = -1) { return window->controls().widget(name, index); }

    WindowEnvironment env;
    std::unique_ptr<frmTEST> window;
};

} // namespace quillex::testing
