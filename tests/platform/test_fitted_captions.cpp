// Every kind of captioned control keeps its place, fits a caption too long
// for it by the one rule, shows the whole text as its tool tip while it is
// cut, and fits again when its text changes, as after a language switch.
#include "platform/ui/avAlphaView.h"
#include "platform/ui/fitted_captions.h"
#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <functional>

namespace {

// A kind of captioned control: how to make one inside a parent, and how to set its caption through
// that kind's own setter.
struct Kind {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    std::function<void(QWidget*, const QString&)> setText;
};

// Builds a kind for the controls whose caption is set by setText.
template <class W>
Kind TextKind(const char* name) {
    return {name, [](QWidget* parent) { return new W(parent); },
            [](QWidget* w, const QString& text) { static_cast<W*>(w)->setText(text); }};
}

TEST(FittedCaptions, EveryKindCutsALongCaptionWithItsToolTipAndFitsAgainWhenTheTextChanges) {
    QApplication& application = fixtures::WidgetApplication();
    (void)application;
    // At 9 points this caption cannot fit 120 pixels, while "Вверх" below can.
    const QString longText = QStringLiteral("Добавить изображения из папки и её вложенных папок");
    const std::vector<Kind> kinds = {
        TextKind<platform::FittedLabel>("label"),
        TextKind<platform::FittedCheckBox>("check box"),
        TextKind<platform::FittedRadioButton>("option button"),
        {"frame", [](QWidget* parent) { return new platform::FittedGroupBox(parent); },
         [](QWidget* w, const QString& text) { static_cast<QGroupBox*>(w)->setTitle(text); }},
        {"picture button", [](QWidget* parent) { return new avAlphaView(parent); },
         [](QWidget* w, const QString& text) { static_cast<avAlphaView*>(w)->SetCaption(text); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QWidget window;
        window.resize(300, 100);
        QWidget* control = kind.make(&window);
        control->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        control->setGeometry(10, 10, 120, 20);
        control->setToolTip(QStringLiteral("designed tip"));
        // Every kind must also be a FittingCaption; the reference dynamic_cast throws
        // std::bad_cast otherwise.
        const auto& fitting = dynamic_cast<const platform::FittingCaption&>(*control);

        kind.setText(control, longText);
        // Shown is read only after grab has painted the window offscreen.
        window.grab();
        const platform::ShownCaption cut = fitting.Shown();
        EXPECT_TRUE(cut.fitted.cut);
        EXPECT_EQ(control->toolTip(), longText);
        EXPECT_EQ(control->geometry(), QRect(10, 10, 120, 20)) << "the control keeps its place";
        // Even when cut, no line may be wider than the box the caption was fitted into.
        for (const QString& line : cut.fitted.lines)
            EXPECT_LE(QFontMetrics(cut.fitted.font).horizontalAdvance(line), cut.box.width()) << line.toStdString();

        kind.setText(control, QStringLiteral("Вверх"));
        window.grab();
        const platform::ShownCaption whole = fitting.Shown();
        EXPECT_FALSE(whole.fitted.cut);
        EXPECT_EQ(whole.fitted.Text(), QStringLiteral("Вверх"));
        // Once the text fits, the tip that was set before the cut is back.
        EXPECT_EQ(control->toolTip(), QStringLiteral("designed tip"));
        EXPECT_TRUE(control->rect().contains(whole.drawn)) << "drawn within the control";
    }
}

TEST(FittedCaptions, TheStatusLineShortensTheNamesInItsMessageAndKeepsBothEnds) {
    QApplication& application = fixtures::WidgetApplication();
    (void)application;
    QWidget window;
    auto* status = new platform::FittedLabel(&window);
    // A right-aligned status line in a 265 by 17 box.
    status->setAlignment(Qt::AlignRight | Qt::AlignTop);
    status->setGeometry(0, 0, 265, 17);
    const QString lead = QStringLiteral("Damaged, shown as far as its data go: ");
    const QString text = lead + QStringLiteral("a-holiday-photo-taken-on-the-longest-day-of-the-year-truncated.jpg");
    // The part covers the file name from the end of the lead to the end of the text. The cut falls
    // inside it, so the lead and ".jpg" both stay.
    status->SetTextWithParts(text, {{lead.size(), text.size() - lead.size()}});
    window.grab();
    const QString shown = status->Shown().fitted.Text();
    EXPECT_TRUE(shown.startsWith(lead)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".jpg"))) << shown.toStdString();
    // text() still holds the full message, and the tool tip shows all of it; only the shown
    // caption is shortened.
    EXPECT_EQ(status->text(), text);
    EXPECT_EQ(status->toolTip(), text);

    // Another text (a button's name) carries no part and is cut at its end.
    status->setText(QStringLiteral("Sort by image name (Descending) and a good deal more than the line holds"));
    // setText drops the parts, so this text keeps its start and is cut at its end.
    EXPECT_TRUE(status->Shown().fitted.Text().startsWith(QStringLiteral("Sort by image name")));
}

} // namespace
