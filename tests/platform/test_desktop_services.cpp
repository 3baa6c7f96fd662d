// The desktop message boxes and file-dialog filters, offscreen.
#include "platform/ui/desktop_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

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
    EXPECT_EQ(NameFiltersFromFilter("PDF - Adobe PDF (*.pdf)|*.pdf"), QStringList{"PDF - Adobe PDF (*.pdf) (*.pdf)"});
    EXPECT_EQ(NameFiltersFromFilter("All Files|*.bmp;*.gif;*.png|JPG|*.jpg"),
              (QStringList{"All Files (*.bmp *.gif *.png)", "JPG (*.jpg)"}));
    EXPECT_TRUE(NameFiltersFromFilter("").isEmpty());
    EXPECT_TRUE(NameFiltersFromFilter("No patterns").isEmpty());
}

} // namespace
