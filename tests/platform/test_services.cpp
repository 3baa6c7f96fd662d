// The services that need no windows: the environment, files beside the
// program, and the shared file dialog over a scripted dialog service.
#include "platform/kernel/program_folder.h"
#include "platform/services/common_dialog.h"
#include "platform/services/services.h"

#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QLockFile>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

TEST(DocumentsFolder, FallsBackToHomeWhenThereIsNone) {
    fixtures::TempDir dir;
    const std::string home = dir.path().string();
    const std::string documents = (dir.path() / "Documents").string();
    std::filesystem::create_directories(documents);
    const struct {
        std::string documents;
        std::string expected;
    } cases[] = {{documents, documents},
                 {documents + "/", documents},
                 {"", home},
                 {(dir.path() / "Missing").string(), home},
                 {(dir.path() / "file").string(), home}};
    fixtures::WriteFile(dir.file("file"), {});
    for (const auto& c : cases) {
        EXPECT_EQ(DocumentsOrHome(c.documents, home), c.expected) << c.documents;
    }
}

TEST(DocumentsFolder, TheSystemEnvironmentNeverAnswersTheRoot) {
    fixtures::TempDir dir;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", dir.path().c_str(), 1);
    SystemEnvironment environment("quillex-test-documents");
    EXPECT_EQ(environment.DocumentsFolder(), dir.path().string()); // no Documents folder yet
    std::filesystem::create_directories(dir.path() / "Documents");
    EXPECT_EQ(environment.DocumentsFolder(), (dir.path() / "Documents").string());
    setenv("HOME", savedHome.c_str(), 1);
}

// Sets an environment variable (or removes it, given nothing) for a scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A runtime folder of the test's own for as long as it lives (made private
// to the user, as Qt asks of one): the markers a test makes, and those a
// child that dies leaves behind, go with it and never reach the user's.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() : variable_("XDG_RUNTIME_DIR", folder_.path().c_str()) {}
    std::vector<std::string> entries() const { return folder_.entries(); }

private:
    fixtures::TempDir folder_;
    ScopedVariable variable_;
};

TEST(SingleInstance, TheSecondStartSeesTheFirst) {
    const PrivateRuntimeFolder runtime;
    const std::string name = "quillex-test-" + std::to_string(::getpid());
    {
        SystemEnvironment first(name);
        EXPECT_FALSE(first.AnotherInstanceRunning());
        EXPECT_FALSE(first.AnotherInstanceRunning()); // decided once, held for the run
        SystemEnvironment second(name);
        EXPECT_TRUE(second.AnotherInstanceRunning());
    }
    SystemEnvironment afterwards(name); // the first has ended
    EXPECT_FALSE(afterwards.AnotherInstanceRunning());
}

// What another process sees: its exit code is 1 when it found a running instance.
int InstanceTestInAnotherProcess(const std::string& name) {
    const pid_t child = ::fork();
    if (child == 0) {
        bool another = false;
        {
            SystemEnvironment environment(name);
            another = environment.AnotherInstanceRunning();
        } // ended as a start that gives way ends: its marker released
        ::_exit(another ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SingleInstance, AnotherProcessSeesTheRunningOne) {
    const PrivateRuntimeFolder runtime;
    const std::string name = "quillex-test-process-" + std::to_string(::getpid());
    EXPECT_EQ(InstanceTestInAnotherProcess(name), 0); // nobody runs yet
    {
        SystemEnvironment running(name);
        ASSERT_FALSE(running.AnotherInstanceRunning());
        EXPECT_EQ(InstanceTestInAnotherProcess(name), 1);
    }
    EXPECT_EQ(InstanceTestInAnotherProcess(name), 0);
    EXPECT_EQ(runtime.entries(), std::vector<std::string>{}) << "every start that ended released its marker";
}

TEST(SingleInstance, AMarkerLeftByACrashIsTakenOver) {
    const PrivateRuntimeFolder runtime;
    const std::string name = "quillex-test-crash-" + std::to_string(::getpid());
    const pid_t child = ::fork();
    if (child == 0) {
        SystemEnvironment crashing(name);
        crashing.AnotherInstanceRunning();
        ::_exit(0); // ends without releasing its marker
    }
    ::waitpid(child, nullptr, 0);
    SystemEnvironment next(name);
    EXPECT_FALSE(next.AnotherInstanceRunning());
}

// Where a lock of `name` lies in a folder below `root`; empty when there is none.
std::filesystem::path FindLockBelow(const std::filesystem::path& root, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().filename() == name + ".lock" && entry.path().parent_path() != root) return entry.path();
    return {};
}

// Without a session runtime folder (a plain remote login, a switched user)
// the lock still belongs to the user: a lock of the same name in the shared
// temporary folder, which any account can make, keeps nobody out, and the
// user's second start still ends. Where the private folder's name is taken
// by a folder others can write, the lock moves to the user's own cache.
TEST(SingleInstance, TheLockIsPrivateToTheUserWithoutASessionFolder) {
    for (const bool runtimeNameTaken : {false, true}) {
        SCOPED_TRACE(runtimeNameTaken ? "runtime folder's name taken" : "runtime folder free");
        fixtures::TempDir temp, home;
        const ScopedVariable noSession("XDG_RUNTIME_DIR", nullptr);
        const ScopedVariable tmp("TMPDIR", temp.path().c_str());
        const ScopedVariable user("HOME", home.path().c_str());
        const std::string name = "quillex-test-private-" + std::to_string(::getpid());
        if (runtimeNameTaken) {
            const auto runtime = temp.path() / ("runtime-" + std::string(::getpwuid(::geteuid())->pw_name));
            std::filesystem::create_directory(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::all);
        }
        QLockFile planted(QString::fromStdString((temp.path() / (name + ".lock")).string()));
        ASSERT_TRUE(planted.tryLock(0));

        SystemEnvironment first(name);
        EXPECT_FALSE(first.AnotherInstanceRunning());
        SystemEnvironment second(name);
        EXPECT_TRUE(second.AnotherInstanceRunning());

        const std::filesystem::path lock = FindLockBelow(runtimeNameTaken ? home.path() : temp.path(), name);
        ASSERT_FALSE(lock.empty());
        struct stat folder {};
        ASSERT_EQ(::stat(lock.parent_path().c_str(), &folder), 0);
        EXPECT_EQ(folder.st_uid, ::geteuid());
        EXPECT_EQ(folder.st_mode & 0022, 0u) << "no one else may write the lock's folder";
    }
}

TEST(FilesBesideTheProgram, AreFoundWithoutRegardToCase) {
    fixtures::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Lang");
    fixtures::WriteFile((dir.path() / "Lang" / "English.lng").string(), {});
    const std::string root = dir.path().string();
    const struct {
        std::string wanted;
        std::string found;
    } cases[] = {{root + "/Lang/English.lng", root + "/Lang/English.lng"},
                 {root + "/Lang/english.lng", root + "/Lang/English.lng"},
                 {root + "/LANG/ENGLISH.LNG", root + "/Lang/English.lng"},
                 {root + "/lang/Deutsch.lng", root + "/lang/Deutsch.lng"}, // nothing matches: unchanged
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindIgnoringCase(c.wanted), c.found) << c.wanted;
    }
    EXPECT_FALSE(ProgramFolder().empty());
    EXPECT_TRUE(std::filesystem::is_directory(ProgramFolder()));
}

TEST(SharedFileDialog, KeepsItsPropertiesAndReportsChoices) {
    fixtures::FakeServices fakes;
    CommonDialog com;
    com.Filter = "PDF - Adobe PDF (*.pdf)|*.pdf";
    com.DialogTitle = "Save PDF File";
    com.Flags = OFN_OVERWRITEPROMPT;
    com.DefaultExt = "pdf";
    fakes.fileDialogs.choices = {{"/tmp/out.pdf"}};
    EXPECT_TRUE(com.ShowSave());
    EXPECT_EQ(com.FileName, "/tmp/out.pdf");
    EXPECT_EQ(com.FileTitle, "out.pdf");

    // The next command sets only the filter and the name: the title stays.
    com.Filter = "Quillex File|*.QLXP";
    com.FileName = "";
    com.Flags = 0;
    EXPECT_FALSE(com.ShowOpen()); // cancelled: nothing changes
    EXPECT_EQ(com.FileName, "");
    ASSERT_EQ(fakes.fileDialogs.requests.size(), 2u);
    EXPECT_TRUE(fakes.fileDialogs.requests[0].save);
    EXPECT_TRUE(fakes.fileDialogs.requests[0].confirmOverwrite);
    EXPECT_EQ(fakes.fileDialogs.requests[0].defaultSuffix, "pdf");
    EXPECT_FALSE(fakes.fileDialogs.requests[1].save);
    EXPECT_EQ(fakes.fileDialogs.requests[1].defaultSuffix, ""); // an opened name is taken as chosen
    EXPECT_EQ(fakes.fileDialogs.requests[1].title, "Save PDF File");
    EXPECT_EQ(fakes.fileDialogs.requests[1].filter, "Quillex File|*.QLXP");

    com.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
    fakes.fileDialogs.choices = {{"/pics/a.png", "/pics/b.jpg"}, {"/pics/c.gif"}};
    EXPECT_TRUE(com.ShowOpen());
    EXPECT_TRUE(fakes.fileDialogs.requests.back().multiSelect);
    EXPECT_EQ(com.FileName, std::string("/pics\0a.png\0b.jpg", 17));
    EXPECT_EQ(com.FileTitle, "");
    EXPECT_TRUE(com.ShowOpen()); // one file even with several allowed
    EXPECT_EQ(com.FileName, "/pics/c.gif");
    EXPECT_EQ(com.FileTitle, "c.gif");
}

TEST(UninstalledServices, ShowNothingAndDecline) {
    Services& now = services();
    const std::pair<int, int> answers[] = {{MB_OK | MB_ICONSTOP, IDOK},        {MB_OKCANCEL, IDCANCEL},
                                           {MB_ABORTRETRYIGNORE, IDIGNORE},    {MB_YESNOCANCEL, IDCANCEL},
                                           {MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_RETRYCANCEL, IDCANCEL}};
    for (const auto& [style, answer] : answers) {
        EXPECT_EQ(now.messageBoxes->Show("text", style, ""), answer) << style;
    }
    EXPECT_FALSE(now.shell->Open("/tmp"));
    EXPECT_TRUE(now.fileDialogs->Choose({}).empty());
    EXPECT_GT(now.clock->Now().time_since_epoch().count(), 0);
}

} // namespace
