// The project window itself: how it looks, and that the switched-on timer
// runs its job once, fills the bar and the hidden detail list, and closes it.
#include "project/window/frmpack.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/Fixtures.h"
#include "tests/support/WidgetApplication.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace quillex;

namespace {

TEST(ProjectWindow, IsAFramelessBoxWithItsWaitTextAndABarAndIdleTimers) {
    fixtures::WidgetApplication();
    fixtures::TempDir work;
    fixtures::FakeMainWindow main(work.path().string());
    frmpack window(main);
    EXPECT_EQ(window.size(), QSize(533, 73));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    auto* label = window.findChild<QLabel*>("Label3");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Please Wait...........");
    EXPECT_EQ(label->geometry(), QRect(16, 16, 273, 25));
    EXPECT_EQ(window.ProgressBar1().geometry(), QRect(16, 40, 505, 25));
    // Both timers start stopped with a 200 ms interval. Only Timer2 is started by hand, in the
    // next test.
    for (QTimer* timer : {&window.Timer2(), &window.Timer3()}) {
        EXPECT_EQ(timer->interval(), 200);
        EXPECT_FALSE(timer->isActive());
    }
    EXPECT_EQ(window.Text1().toPlainText(), "Creating Data File....");
    // lod() stays empty until setLod gives it a target path, which the next test does before
    // starting Timer2.
    EXPECT_EQ(window.lod(), "");
}

TEST(ProjectWindow, TheSaveTimerRunsTheJobOnceThenTheWindowCloses) {
    fixtures::WidgetApplication();
    fixtures::TempDir work;
    fixtures::FakeMainWindow main(work.path().string());
    // The files are captured as b then a, so the detail rows below must follow that list order,
    // not alphabetical order.
    for (const char* name : {"b.jpg", "a.jpg"}) {
        // With 1,234,567 bytes, column 2 reduces to "1234567" once non-digits are stripped,
        // whatever thousands separator the row uses.
        fixtures::WriteText(work / name, std::string(1234567, 'x'));
        main.List1().capt(work.file(name), name);
    }
    fixtures::TempDir target;
    frmpack window(main);
    window.setLod(QString::fromStdString(target.file("p.QLXP")));
    window.Timer2().start();
    // exec() runs the event loop, so Timer2 can fire, run the save once and accept the dialog. If
    // done is false, the failure text is printed.
    EXPECT_EQ(window.exec(), QDialog::Accepted);
    EXPECT_TRUE(window.outcome().done) << window.outcome().failure;
    EXPECT_FALSE(window.Timer2().isActive());
    // The maximum is 3: the two listed pictures plus List.lst, which comes last in both the rows
    // and the log.
    EXPECT_EQ(window.ProgressBar1().maximum(), 3);
    EXPECT_EQ(window.ProgressBar1().value(), 3);
    QTreeWidget& rows = window.LstV();
    ASSERT_EQ(rows.topLevelItemCount(), 3);
    EXPECT_EQ(rows.topLevelItem(0)->text(0), "b.jpg"); // in list order
    EXPECT_FALSE(rows.topLevelItem(0)->text(1).isEmpty());
    EXPECT_EQ(rows.topLevelItem(0)->text(2).remove(QRegularExpression("[^0-9]")), "1234567");
    EXPECT_EQ(rows.topLevelItem(2)->text(0), "List.lst");
    // The split treats any run of CR and LF as one break. Because the expected list has no empty
    // last item, the log must not end with a line break.
    const QStringList log = window.Text1().toPlainText().split(QRegularExpression("[\r\n]+"));
    EXPECT_EQ(log, QStringList({"Creating Data File....", "Adding... b.jpg", "Adding... a.jpg", "Adding... List.lst"}));
}

} // namespace
