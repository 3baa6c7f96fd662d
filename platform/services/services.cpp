#include "platform/services/services.h"

#include "platform/ascii_case.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include <filesystem>
#include <memory>

namespace platform {

namespace {

class SilentMessageBoxes : public MessageBoxService {
public:
    int Show(const std::string&, int style, const std::string&) override { return DecliningAnswer(style); }
};

class NoShell : public ShellService {
public:
    bool Open(const std::string&) override { return false; }
    bool StartProgram(const std::string&, const std::string&) override { return false; }
};

class CancelledDialogs : public FileDialogService {
public:
    std::vector<std::string> Choose(const FileDialogRequest&) override { return {}; }
    std::string BrowseForFolder(const std::string&) override { return {}; }
};

class SystemClock : public ClockService {
public:
    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
};

Services& Installed() {
    static SilentMessageBoxes messageBoxes;
    static NoShell shell;
    static CancelledDialogs dialogs;
    static SystemEnvironment environment;
    static SystemClock clock;
    static Services installed{&messageBoxes, &shell, &dialogs, &environment, &clock};
    return installed;
}

std::string WithoutTrailingSeparator(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The lock lies in a folder only this user can write, so that no other
// account can hold it or plant it: the session's runtime folder, which Qt
// makes private under the temporary folder when the session names none, or,
// when that cannot be had safely (another account holds its name), the
// user's own cache folder.
QString PrivateLockFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(cache);
    return cache;
}

} // namespace

std::string WithDefaultSuffix(const std::string& path, const std::string& suffix) {
    if (suffix.empty()) return path;
    const std::string ending = "." + suffix;
    const std::string_view name(path);
    if (name.size() >= ending.size() && EqualIgnoringAsciiCase(name.substr(name.size() - ending.size()), ending))
        return path;
    // A name typed with a final dot takes the suffix behind that dot.
    return path + (name.ends_with('.') ? suffix : ending);
}

int DecliningAnswer(int style) {
    switch (style & 0x0F) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    default: return IDCANCEL;
    }
}

Services& services() { return Installed(); }

Services InstallServices(const Services& replacement) {
    const Services previous = Installed();
    Installed() = replacement;
    return previous;
}

std::string DocumentsOrHome(const std::string& documents, const std::string& home) {
    std::error_code error;
    if (!documents.empty() && std::filesystem::is_directory(documents, error)) {
        return WithoutTrailingSeparator(documents);
    }
    return WithoutTrailingSeparator(home);
}

struct SystemEnvironment::Lock {
    explicit Lock(const QString& path) : file(path) {}
    QLockFile file;
};

SystemEnvironment::SystemEnvironment(std::string lockName) : lockName_(std::move(lockName)) {}

SystemEnvironment::~SystemEnvironment() = default;

std::string SystemEnvironment::DocumentsFolder() {
    return DocumentsOrHome(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
                           QDir::homePath().toStdString());
}

bool SystemEnvironment::AnotherInstanceRunning() {
    if (decided_ < 0) {
        lock_ = std::make_unique<Lock>(PrivateLockFolder() + "/" + QString::fromStdString(lockName_) + ".lock");
        // A lock left by an instance that crashed is stale and taken over. A
        // lock that cannot be made at all tells of no other instance.
        const bool held = lock_->file.tryLock(0);
        decided_ = !held && lock_->file.error() == QLockFile::LockFailedError ? 1 : 0;
    }
    return decided_ == 1;
}

} // namespace platform
