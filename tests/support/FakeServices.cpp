/*
 * Implements the scripted fakes: each call records its arguments, then answers from the front of a
 * queue, falling back to a declining or cancelled answer once the queue is empty. FakeServices
 * installs all five fakes when built and reinstalls the services it replaced when destroyed, so
 * its lifetime has to nest inside any earlier installer.
 */
#include "tests/support/FakeServices.h"

namespace fixtures {

int FakeMessageBoxes::Show(const std::string& prompt, int style, const std::string& title) {
    shown.push_back({prompt, style, title});
    // Runs before an answer is taken, so the callback can still queue the answer for this very
    // box.
    if (whileShown) whileShown();
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return platform::DecliningAnswer(style);
}

bool FakeShell::Open(const std::string& target) {
    opened.push_back(target);
    return succeeds;
}

bool FakeShell::StartProgram(const std::string& program, const std::string& folder) {
    started.emplace_back(program, folder);
    return succeeds;
}

std::vector<std::string> FakeFileDialogs::Choose(const platform::FileDialogRequest& request) {
    requests.push_back(request);
    if (choices.empty()) {
        return {};
    }
    std::vector<std::string> chosen = choices.front();
    choices.pop_front();
    // A save dialog gives the typed name the request's suffix, as the desktop's does.
    if (request.save && chosen.size() == 1)
        chosen.front() = platform::WithDefaultSuffix(chosen.front(), request.defaultSuffix);
    return chosen;
}

std::string FakeFileDialogs::BrowseForFolder(const std::string& title) {
    folderTitles.push_back(title);
    if (folders.empty()) {
        return {};
    }
    std::string folder = folders.front();
    folders.pop_front();
    return folder;
}

FakeServices::FakeServices()
    : previous_(platform::InstallServices({&messageBoxes, &shell, &fileDialogs, &environment, &clock})) {}

FakeServices::~FakeServices() { platform::InstallServices(previous_); }

} // namespace fixtures
