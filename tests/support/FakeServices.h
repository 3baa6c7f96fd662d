// Fakes of the desktop services for tests: they record what they were asked
// and answer from a script. Install them for a test with FakeServices::Scope.
#pragma once

#include "platform/services/services.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fixtures {

struct ShownMessage {
    std::string prompt;
    int style = 0;
    std::string title;
};

class FakeMessageBoxes : public platform::MessageBoxService {
public:
    int Show(const std::string& prompt, int style, const std::string& title) override;
    std::vector<ShownMessage> shown;
    std::deque<int> answers;          // the next answers in order; the declining answer once used up
    std::function<void()> whileShown; // what happens while the box is up, as a user would do it
};

class FakeShell : public platform::ShellService {
public:
    bool Open(const std::string& target) override;
    bool StartProgram(const std::string& program, const std::string& folder) override;
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> started; // program, folder
    bool succeeds = true;
};

class FakeFileDialogs : public platform::FileDialogService {
public:
    std::vector<std::string> Choose(const platform::FileDialogRequest& request) override;
    std::string BrowseForFolder(const std::string& title) override;
    std::vector<platform::FileDialogRequest> requests;
    // Next choices, as typed: a save gets the request's suffix; cancelled once used up.
    std::deque<std::vector<std::string>> choices;
    std::vector<std::string> folderTitles;
    std::deque<std::string> folders; // next folders; cancelled once used up
};

class FakeEnvironment : public platform::EnvironmentService {
public:
    std::string DocumentsFolder() override { return documents; }
    bool AnotherInstanceRunning() override {
        ++instanceTests;
        if (onInstanceTest) {
            onInstanceTest();
        }
        return anotherInstance;
    }
    std::string documents;
    bool anotherInstance = false;
    int instanceTests = 0;
    std::function<void()> onInstanceTest; // lets a test see what had happened by then
};

class FakeClock : public platform::ClockService {
public:
    std::chrono::system_clock::time_point Now() override { return now; }
    std::chrono::system_clock::time_point now{};
};

// One of each fake, installed while the object lives.
struct FakeServices {
    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    FakeMessageBoxes messageBoxes;
    FakeShell shell;
    FakeFileDialogs fileDialogs;
    FakeEnvironment environment;
    FakeClock clock;

private:
    platform::Services previous_;
};

} // namespace fixtures
