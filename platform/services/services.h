// What the windows ask of the desktop: message boxes, the shell, file and
// folder dialogs, the documents folder, the single-instance test and the
// clock. Each is a small interface; the program installs the desktop
// implementations (platform/ui/desktop_services.h) and tests install fakes
// (tests/support/FakeServices.h). Windows reach them through services().
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Message box styles: buttons plus an icon, and the answers.
inline constexpr int MB_OK = 0;
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_ABORTRETRYIGNORE = 2;
inline constexpr int MB_YESNOCANCEL = 3;
inline constexpr int MB_YESNO = 4;
inline constexpr int MB_RETRYCANCEL = 5;
inline constexpr int MB_ICONSTOP = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONEXCLAMATION = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The answer of the box's last button, the one that declines: OK for an OK
// box, No for Yes and No, Ignore for Abort, Retry and Ignore, else Cancel.
int DecliningAnswer(int style);

// The title a message box shows when it is given none.
inline constexpr const char* kProgramTitle = "Quillex";

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows `prompt` modally with the buttons and icon of `style`; returns the
    // answer (IDOK, IDYES, ...). An empty title shows the program's title.
    virtual int Show(const std::string& prompt, int style, const std::string& title) = 0;
};

class ShellService {
public:
    virtual ~ShellService() = default;
    // Opens a file or folder with its default handler, or a web or mail link
    // ("http:", "https:", "mailto:") in the default browser or mail program.
    // False when no program takes it. A shell that learns this only after
    // returning reports it itself (ReportNoProgramFound).
    virtual bool Open(const std::string& target) = 0;
    // Starts a program of its own with `folder` as its working folder.
    virtual bool StartProgram(const std::string& program, const std::string& folder) = 0;
};

// What one showing of a file dialog asks for.
struct FileDialogRequest {
    bool save = false;         // a save dialog, else an open dialog
    std::string title;         // empty: the dialog's own title
    std::string filter;        // "Description|*.a;*.b|Other|*.c"
    int filterIndex = 1;       // 1-based pair of the filter shown first
    std::string fileName;      // proposed name
    std::string initialFolder; // empty: the last folder used
    bool multiSelect = false;
    bool confirmOverwrite = false; // ask before an existing file is chosen for saving
    std::string defaultSuffix;     // given to a saved name that does not end in it (see WithDefaultSuffix)
};

// The file a save dialog names for `path`: "." and `suffix` added unless the
// name already ends in them, in any letter case, so that the dialog's own
// filter shows the file again ("album" and "album.v2" gain the suffix,
// "album.Qlxp" keeps its own). An empty suffix changes nothing.
std::string WithDefaultSuffix(const std::string& path, const std::string& suffix);

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen paths, in the order chosen; empty when cancelled. No suffix is
    // added but the request's default suffix, before an existing file is asked about.
    virtual std::vector<std::string> Choose(const FileDialogRequest& request) = 0;
    // The chosen folder, or empty when cancelled.
    virtual std::string BrowseForFolder(const std::string& title) = 0;
};

class EnvironmentService {
public:
    virtual ~EnvironmentService() = default;
    // The user's documents folder without a trailing separator; the home
    // folder when there is no documents folder, so the program's folders
    // never land at the file-system root.
    virtual std::string DocumentsFolder() = 0;
    // True when another instance of the program is running already. The
    // first call decides and holds the marker for the rest of the run.
    virtual bool AnotherInstanceRunning() = 0;
};

class ClockService {
public:
    virtual ~ClockService() = default;
    virtual std::chrono::system_clock::time_point Now() = 0;
};

struct Services {
    MessageBoxService* messageBoxes;
    ShellService* shell;
    FileDialogService* fileDialogs;
    EnvironmentService* environment;
    ClockService* clock;
};

// The services installed now. Until something is installed, message boxes
// give the declining answer without showing anything, the shell opens nothing, dialogs
// are cancelled, the environment is the real one and the clock is the system's.
Services& services();
// Installs a set; returns the set it replaces.
Services InstallServices(const Services& replacement);

// Installs a set for as long as it lives (tests).
class ScopedServices {
public:
    explicit ScopedServices(const Services& replacement) : previous_(InstallServices(replacement)) {}
    ~ScopedServices() { InstallServices(previous_); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services previous_;
};

// The documents folder, or `home` when `documents` is empty or not a folder.
std::string DocumentsOrHome(const std::string& documents, const std::string& home);

// The real environment: the documents folder from the user's folder settings,
// and a lock file in the runtime folder as the single-instance marker.
class SystemEnvironment : public EnvironmentService {
public:
    // `lockName` names the marker; tests give their own.
    explicit SystemEnvironment(std::string lockName = "quillex");
    ~SystemEnvironment() override;
    std::string DocumentsFolder() override;
    bool AnotherInstanceRunning() override;

private:
    struct Lock;
    std::string lockName_;
    std::unique_ptr<Lock> lock_;
    int decided_ = -1; // -1 not asked yet, 0 alone, 1 another instance runs
};

} // namespace platform
