// The desktop message boxes and file-dialog filters, offscreen.
#include "platform/ui/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>

#include "platform/services/open_with_desktop.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Shows a box through the installed service and presses the button with `press` as its text.
int ShowAndPress(const std::string& prompt, int style, const std::string& title, const QString& press, SeenBox& seen) {
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text().remove('&');
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove('&') == press) {
                button->click();
                return;
            }
        }
        box->reject();
    });
    return services().messageBoxes->Show(prompt, style, title);
}

TEST(DesktopMessageBoxes, ShowTheStyleAndAnswer) {
    fixtures::WidgetApplication();
    InstallDesktopServices();
    const struct {
        int style;
        QString press;
        int answer;
        QMessageBox::Icon icon;
        int buttons;
    } cases[] = {
        {MB_OK, "OK", IDOK, QMessageBox::NoIcon, 1},
        {MB_YESNO | MB_ICONEXCLAMATION, "No", IDNO, QMessageBox::Warning, 2},
        {MB_YESNO | MB_ICONINFORMATION, "Yes", IDYES, QMessageBox::Information, 2},
        {MB_OK | MB_ICONSTOP, "OK", IDOK, QMessageBox::Critical, 1},
        {MB_YESNOCANCEL | MB_ICONQUESTION, "Cancel", IDCANCEL, QMessageBox::Question, 3},
        {MB_RETRYCANCEL, "Retry", IDRETRY, QMessageBox::NoIcon, 2},
    };
    for (const auto& c : cases) {
        SeenBox seen;
        EXPECT_EQ(ShowAndPress("Text", c.style, "", c.press, seen), c.answer) << c.style;
        EXPECT_EQ(seen.title, "Quillex"); // no title given: the program's
        EXPECT_EQ(seen.text, "Text");
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons.size(), c.buttons);
    }
    SeenBox seen;
    EXPECT_EQ(ShowAndPress("Text", MB_OK, "Own title", "OK", seen), IDOK);
    EXPECT_EQ(seen.title, "Own title");
    EXPECT_EQ(ShowAndPress("Closed", MB_YESNO, "", "no such button", seen), IDNO); // closed without a choice
}

TEST(DesktopFileDialogs, TurnTheFilterIntoNameFilters) {
    EXPECT_EQ(NameFiltersFromFilter("PDF - Adobe PDF (*.pdf)|*.pdf"), QStringList{"PDF - Adobe PDF (*.pdf)"});
    EXPECT_EQ(NameFiltersFromFilter("PDF|*.pdf"), QStringList{"PDF (*.pdf)"});
    EXPECT_EQ(NameFiltersFromFilter("All Files|*.bmp;*.gif;*.png|JPG|*.jpg"),
              (QStringList{"All Files (*.bmp *.gif *.png)", "JPG (*.jpg)"}));
    EXPECT_TRUE(NameFiltersFromFilter("").isEmpty());
    EXPECT_TRUE(NameFiltersFromFilter("No patterns").isEmpty());
}

// Plays `steps` on the save dialog the service shows, each once the window
// it needs is in front: "type NAME" types a name and accepts, "press TEXT"
// presses a button of the question box, "cancel" closes the dialog. The
// questions asked are kept in `questions`.
std::vector<std::string> SaveThrough(const FileDialogRequest& request, std::deque<QString> steps,
                                     QStringList& questions) {
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        QWidget* front = QApplication::activeModalWidget();
        if (steps.empty() || !front) return;
        const QString step = steps.front();
        auto* dialog = qobject_cast<QFileDialog*>(front);
        auto* box = qobject_cast<QMessageBox*>(front);
        if (dialog && step.startsWith("type ")) {
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(step.mid(5));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        } else if (dialog && step == "cancel") {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        } else if (box && step.startsWith("press ")) {
            questions << box->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text().remove('&') == step.mid(6))
                    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        } else {
            return;
        }
        steps.pop_front();
    });
    player.start(20);
    return services().fileDialogs->Choose(request);
}

// A closing file dialog remembers its folder and view in the user's Qt
// settings; for as long as this lives they go to a folder of its own.
class PrivateUserSettings {
public:
    PrivateUserSettings() { SetUserSettingsFolder(QString::fromStdString(folder_.path().string())); }
    ~PrivateUserSettings() {
        SetUserSettingsFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    PrivateUserSettings(const PrivateUserSettings&) = delete;
    PrivateUserSettings& operator=(const PrivateUserSettings&) = delete;
    std::vector<std::string> entries() const { return folder_.entries(); }

private:
    static void SetUserSettingsFolder(const QString& folder) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    fixtures::TempDir folder_;
};

TEST(DesktopFileDialogs, SaveAddsTheSuffixAndAsksBeforeReplacingAFile) {
    fixtures::WidgetApplication();
    const PrivateUserSettings settings;
    InstallDesktopServices();
    fixtures::TempDir folder;
    std::ofstream(folder / "old.pdf") << "kept";
    FileDialogRequest request;
    request.save = true;
    request.filter = "PDF - Adobe PDF (*.pdf)|*.pdf";
    request.initialFolder = folder.path().string();
    request.confirmOverwrite = true;
    request.defaultSuffix = "pdf";

    QStringList questions;
    EXPECT_EQ(SaveThrough(request, {"type report"}, questions), std::vector{folder.file("report.pdf")});
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(SaveThrough(request, {"type report.PDF"}, questions), std::vector{folder.file("report.PDF")});
    // A name with another ending still gets the suffix, or the filter would hide it.
    EXPECT_EQ(SaveThrough(request, {"type report.v2"}, questions), std::vector{folder.file("report.v2.pdf")});
    EXPECT_TRUE(questions.isEmpty());

    // Refused: the dialog stays for another name, here closed.
    EXPECT_TRUE(SaveThrough(request, {"type old", "press No", "cancel"}, questions).empty());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("old.pdf")) << questions[0].toStdString();
    // Refused once, then accepted.
    questions.clear();
    EXPECT_EQ(SaveThrough(request, {"type old.pdf", "press No", "type old", "press Yes"}, questions),
              std::vector{folder.file("old.pdf")});
    EXPECT_EQ(questions.size(), 2);
    // The question names the file with its suffix.
    std::ofstream(folder / "old.v2.pdf") << "kept";
    questions.clear();
    EXPECT_TRUE(SaveThrough(request, {"type old.v2", "press No", "cancel"}, questions).empty());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("old.v2.pdf")) << questions[0].toStdString();

    // Without the request's confirmation nothing is asked.
    request.confirmOverwrite = false;
    questions.clear();
    EXPECT_EQ(SaveThrough(request, {"type old"}, questions), std::vector{folder.file("old.pdf")});
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(settings.entries().empty()) << "the dialog's settings went to the test's own folder";
}

} // namespace

namespace {

// A stand-in for xdg-open on the PATH: it writes the target it was given
// beside itself and ends with `status`.
class FakeOpener {
public:
    explicit FakeOpener(int status) : path_(qgetenv("PATH")) {
        const std::string script = dir_.file("xdg-open");
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/target\"\nexit " << status
                              << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        qputenv("PATH", QByteArray::fromStdString(dir_.path().string()) + ":" + path_);
    }
    ~FakeOpener() { qputenv("PATH", path_); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;
    bool ran() const { return std::filesystem::exists(dir_.file("target")); }
    std::string target() const { return fixtures::ReadText(dir_.file("target")); }

private:
    fixtures::TempDir dir_;
    QByteArray path_;
};

// Lets the events run until the opener has run and, where a message is
// awaited, until it was shown; the time for the message is generous.
void AwaitOpener(const FakeOpener& opener, const fixtures::FakeMessageBoxes& boxes, bool message) {
    for (int i = 0; i < 500 && !opener.ran(); ++i) QTest::qWait(10);
    for (int i = 0; i < 500 && message && boxes.shown.empty(); ++i) QTest::qWait(10);
    QTest::qWait(message ? 0 : 200);
}

} // namespace

TEST(DesktopShell, NamesATargetNoProgramTookOnceTheOpenerSaysSo) {
    fixtures::WidgetApplication();
    InstallDesktopServices();
    fixtures::FakeMessageBoxes boxes;
    Services recorded = services();
    recorded.messageBoxes = &boxes;
    InstallServices(recorded);

    const struct {
        int status;
        std::string target, handedOver;
        bool named;
    } cases[] = {
        {0, "/tmp/album one.pdf", "/tmp/album one.pdf", false},
        {3, "/tmp/album.pdf", "/tmp/album.pdf", true},
        {4, "https://example.com/a b", "https://example.com/a%20b", true},
        {0, "mailto:someone@example.com", "mailto:someone@example.com", false},
    };
    for (const auto& c : cases) {
        boxes.shown.clear();
        const FakeOpener opener(c.status);
        EXPECT_TRUE(OpenWithDesktop(c.target)) << c.target;
        AwaitOpener(opener, boxes, c.named);
        EXPECT_EQ(opener.target(), c.handedOver);
        ASSERT_EQ(boxes.shown.size(), c.named ? 1u : 0u) << c.target;
        if (c.named) {
            EXPECT_EQ(boxes.shown[0].prompt, "No program was found to open " + c.target + ".");
        }
    }

    // Without an opener at all the open fails at once, and says so.
    boxes.shown.clear();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    EXPECT_FALSE(OpenWithDesktop("/tmp/album.pdf"));
    qputenv("PATH", path);
    ASSERT_EQ(boxes.shown.size(), 1u);
    InstallDesktopServices();
}
