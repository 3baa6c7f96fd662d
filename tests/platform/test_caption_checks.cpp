// The window tests' caption check on its own: a control that reports a
// wrapped caption whose last line is not whole, in its box or where it is
// drawn, or lines drawn narrower than they are, fails it; a whole one passes.
#include "tests/support/CaptionChecks.h"
#include "tests/support/WidgetApplication.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A control that says it shows a given fitted caption.
class ReportedCaption : public QWidget, public platform::FittingCaption {
public:
    using QWidget::QWidget;
    platform::ShownCaption Shown() const override { return shown; }
    platform::ShownCaption shown;
};

// The messages of the failures `check` reports, which do not fail this test.
std::vector<std::string> FailuresOf(const std::function<void()>& check) {
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        check();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

TEST(CaptionChecks, AWrappedCaptionFailsUnlessItsLastLineIsWholeInItsBoxAndWhereItIsDrawn) {
    QApplication& application = fixtures::WidgetApplication();
    (void)application;
    // At this size two line spacings leave part of the last line's descent out.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7);
    const platform::FittedCaption fitted{font, {QStringLiteral("Clear"), QStringLiteral("Selection")}, false};
    // The room the painter gives the two lines, the last one's descent included.
    const QSize whole = QFontMetrics(font).size(0, fitted.Text());
    const QRect wholeRect(QPoint(4, 2), whole);
    struct Case {
        const char* name;
        QRect box;
        QRect drawn;
        const char* failure; // nullptr: the caption passes
    };
    const std::vector<Case> cases = {
        {"whole", wholeRect, wholeRect, nullptr},
        {"the box leaves the last line's descent out", wholeRect.adjusted(0, 0, 0, -1), wholeRect.adjusted(0, 0, 0, -1),
         "its last line does not fit whole in its box"},
        {"the drawing clips the last line's descent", wholeRect, wholeRect.adjusted(0, 0, 0, -1),
         "its last line is cut where it is drawn"},
        {"the lines are drawn narrower than they are", wholeRect, wholeRect.adjusted(0, 0, -1, 0),
         "is drawn narrower than its lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* control = new ReportedCaption(&window);
        control->setObjectName(QStringLiteral("cmdClear"));
        control->setProperty("caption", QStringLiteral("Clear Selection"));
        control->setGeometry(0, 0, whole.width() + 8, whole.height() + 4);
        control->shown = {fitted, c.box, c.drawn};

        const std::vector<std::string> failures = FailuresOf([&window] { fixtures::ExpectCaptionsFit(window); });
        if (!c.failure) {
            EXPECT_TRUE(failures.empty()) << failures.front();
            continue;
        }
        bool reported = false;
        for (const std::string& failure : failures) reported |= failure.find(c.failure) != std::string::npos;
        EXPECT_TRUE(reported) << "expected \"" << c.failure << "\" among " << failures.size() << " failures";
    }
}

} // namespace
