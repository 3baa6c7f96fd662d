// Start-up: the chosen language first, then the instance test, then the main window.
#include "app/basMAIN.h"
#include "app/multilang.h"

#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test gets its own temporary folder with an empty Lang subfolder, a settings store kept in
// that folder, fake services, and a record of what happened during start-up and in which order.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The text table is global, so it is cleared here; otherwise a language read by an earlier
        // test would show through.
        LangText() = langfile::TextTable{};
        std::filesystem::create_directories(dir_.path() / "Lang");
    }
    void WriteLanguage(const std::string& name, const std::string& text) {
        fixtures::WriteText(dir_.path() / "Lang" / name, text);
    }
    // The callback stands in for the main window. It records that it ran and keeps entry 1 as it
    // was at that moment. The tests expect Main to return true when it starts and false for a
    // second instance.
    bool RunMain() {
        return Main({store_, dir_.path().string(), [this] {
                         events_.push_back("main window");
                         textAtMainWindow_ = LangText()[1];
                     }});
    }

    fixtures::TempDir dir_;
    fixtures::FakeServices services_;
    // The store is built from dir_.path(), so it must be declared after dir_. Members are
    // initialised in declaration order, so moving it up would read a folder that is not yet
    // constructed.
    platform::SettingsStore store_{dir_.path() / "settings"};
    std::vector<std::string> events_;
    std::string textAtMainWindow_;
};

TEST_F(StartUp, ReadsTheChosenLanguageBeforeTheInstanceTestAndTheMainWindow) {
    struct Case {
        const char* name;
        const char* setting;  // nullptr: nothing stored
        const char* file;     // the language file present in Lang/
        std::string expected; // entry 1 once the main window loads
    };
    const Case cases[] = {
        {"firstStartReadsEnglish", nullptr, "English.lng", "Add Images"},
        {"emptySettingReadsEnglish", "", "English.lng", "Add Images"},
        {"namesCompareWithoutCase", nullptr, "english.LNG", "Add Images"},
        {"chosenLanguage", "Deutsch.lng", "Deutsch.lng", "Add Images"},
        {"missingFileFallsBackToEnglish", "Missing.lng", "English.lng", "Add Images"},
    };
    // Each case removes and recreates Lang so that only its own file is present. A null setting
    // stores nothing, while an empty one stores an empty name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LangText() = langfile::TextTable{};
        std::filesystem::remove_all(dir_.path() / "Lang");
        std::filesystem::create_directories(dir_.path() / "Lang");
        if (c.setting) {
            ASSERT_TRUE(store_.SaveSetting("Velmarind", "PDF", "Lang", c.setting));
        }
        WriteLanguage(c.file, "001  Add Images\r\n");
        events_.clear();
        services_.environment.anotherInstance = false;
        // The hook records entry 1 at the moment of the instance test, so events_[0] shows the
        // language was already read by then.
        services_.environment.onInstanceTest = [this] { events_.push_back("instance test: " + LangText()[1]); };
        EXPECT_TRUE(RunMain());
        ASSERT_EQ(events_.size(), 2u);
        EXPECT_EQ(events_[0], "instance test: " + c.expected);
        EXPECT_EQ(events_[1], "main window");
        EXPECT_EQ(textAtMainWindow_, c.expected);
        // The setting is reset to empty so that a chosen name does not carry into the next case;
        // an empty setting also reads English.
        store_.SaveSetting("Velmarind", "PDF", "Lang", "");
    }
}

TEST_F(StartUp, ASecondInstanceReadsTheLanguageAndEndsSilently) {
    WriteLanguage("English.lng", "001  Add Images\r\n");
    services_.environment.anotherInstance = true;
    EXPECT_FALSE(RunMain());
    EXPECT_EQ(services_.environment.instanceTests, 1);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(LangText()[1], "Add Images");
    EXPECT_TRUE(services_.messageBoxes.shown.empty());
}

TEST_F(StartUp, AnUnreadableSettingsStoreStillStartsInEnglish) {
    // Creating a folder at the store's path makes the store unreadable, yet start-up continues in
    // English.
    std::filesystem::create_directories(dir_.path() / "settings"); // a folder where the store should be
    WriteLanguage("English.lng", "001  Add Images\r\n");
    EXPECT_TRUE(RunMain());
    EXPECT_EQ(textAtMainWindow_, "Add Images");
}

// A settings file holding just "x\n" counts as damaged. It is moved to settings.damaged and
// reported once in an OK box with an exclamation icon.
TEST_F(StartUp, ADamagedSettingsStoreIsKeptAsideAndReported) {
    fixtures::WriteFile(dir_.file("settings"), {'x', '\n'});
    WriteLanguage("English.lng", "001  Add Images\r\n");
    EXPECT_TRUE(RunMain());
    EXPECT_EQ(textAtMainWindow_, "Add Images");
    ASSERT_EQ(services_.messageBoxes.shown.size(), 1u);
    EXPECT_NE(services_.messageBoxes.shown[0].prompt.find("settings.damaged"), std::string::npos);
    EXPECT_EQ(services_.messageBoxes.shown[0].style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "settings.damaged"));
}

} // namespace
