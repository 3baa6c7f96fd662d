// The translation rule over a small window, offscreen.
#include "app/TranslationRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "tests/support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with one control of each kind the rule meets.
struct SmallWindow {
    // A QApplication must exist before any widget is made. The tags "07" and " 9 " still select
    // entries 7 and 9, "300" is out of range, and "x1" is not a number.
    SmallWindow() {
        fixtures::WidgetApplication();
        window = std::make_unique<QWidget>();
        label = add<QLabel>("07", "design label");
        pictureButton = add<QPushButton>("8", "");
        pictureButton->setToolTip("design tip");
        check = add<QCheckBox>(" 9 ", "design check");
        frame = add<QGroupBox>("10", "design frame");
        textBox = add<QLineEdit>("11", "design text");
        untagged = add<QLabel>("", "untagged");
        outOfRange = add<QLabel>("300", "design 300");
        notANumber = add<QLabel>("x1", "design x1");
        customPointer = add<QPushButton>("12", "design pointer");
        // The custom pointer is what splits the variants: A writes entry 12 as the caption, and B
        // writes it as the tool tip while leaving the caption alone.
        customPointer->setProperty("MousePointer", kCustomMousePointer);
    }
    template <class Control>
    Control* add(const char* tag, const char* design) {
        // Every control is parented to window, which owns and deletes it. A group box takes the
        // design text as its title and the other controls as their text. The Tag is set as a
        // dynamic property.
        auto* control = new Control(window.get());
        if constexpr (std::is_same_v<Control, QGroupBox>) {
            control->setTitle(design);
        } else {
            control->setText(design);
        }
        control->setProperty("Tag", tag);
        return control;
    }

    std::unique_ptr<QWidget> window;
    QLabel* label;
    QPushButton* pictureButton;
    QCheckBox* check;
    QGroupBox* frame;
    QLineEdit* textBox;
    QLabel* untagged;
    QLabel* outOfRange;
    QLabel* notANumber;
    QPushButton* customPointer;
};

// Entries 1 to 12 read "text N". The character set and face come from the caller, and an empty
// value leaves the designed font alone.
langfile::TextTable Texts(const std::string& charset, const std::string& face) {
    langfile::TextTable texts;
    for (int i = 1; i <= 12; ++i) {
        texts.Store(i, "text " + std::to_string(i));
    }
    texts.Store(langfile::kCharsetKey, charset);
    texts.Store(langfile::kFaceNameKey, face);
    return texts;
}

TEST(TranslationRule, CaptionOrToolTipByTag) {
    for (TranslationVariant variant : {TranslationVariant::A, TranslationVariant::B}) {
        SmallWindow w;
        const QString designFamily = w.untagged->font().family();
        ApplyTranslationRule(*w.window, Texts("", ""), variant);
        EXPECT_EQ(w.label->text(), "text 7");
        // A button with no caption gets its entry as a tool tip instead of a caption.
        EXPECT_EQ(w.pictureButton->text(), "");
        EXPECT_EQ(w.pictureButton->toolTip(), "text 8");
        EXPECT_EQ(w.check->text(), "text 9");
        EXPECT_EQ(w.frame->title(), "text 10");
        EXPECT_EQ(w.textBox->text(), "design text"); // a text box has no caption
        EXPECT_EQ(w.textBox->toolTip(), "");
        EXPECT_EQ(w.untagged->text(), "untagged");
        // A tag out of range or one that is not a number leaves the design text in place.
        EXPECT_EQ(w.outOfRange->text(), "design 300");
        EXPECT_EQ(w.notANumber->text(), "design x1");
        EXPECT_EQ(w.label->font().family(), designFamily); // empty entries keep the designed font
        EXPECT_FALSE(w.label->property("FontCharset").isValid());
        if (variant == TranslationVariant::A) {
            EXPECT_EQ(w.customPointer->text(), "text 12");
        } else {
            EXPECT_EQ(w.customPointer->text(), "design pointer");
            EXPECT_EQ(w.customPointer->toolTip(), "text 12");
        }
    }
}

TEST(TranslationRule, FontFromEntries200And199) {
    SmallWindow w;
    // Entry 200 carries the character set 238 and entry 199 the face. Both land on every control
    // that has a tag.
    ApplyTranslationRule(*w.window, Texts("238", "Courier New"), TranslationVariant::A);
    EXPECT_EQ(w.label->font().family(), "Courier New");
    EXPECT_EQ(w.label->property("FontCharset").toInt(), 238);
    EXPECT_EQ(w.outOfRange->font().family(), "Courier New"); // the font steps run before the Tag is read
    EXPECT_EQ(w.outOfRange->text(), "design 300");
    // The untagged control has an empty Tag and keeps its own font, so an empty tag stops the rule
    // before the font steps.
    EXPECT_NE(w.untagged->font().family(), "Courier New");
    EXPECT_EQ(w.label->text(), "text 7");
}

// With the character set "latin", the face is still applied. After that, no caption or tool tip
// changes on any control.
TEST(TranslationRule, ACharacterSetThatIsNoNumberStopsEveryControlAfterTheFace) {
    SmallWindow w;
    ApplyTranslationRule(*w.window, Texts("latin", "Courier New"), TranslationVariant::B);
    for (QLabel* label : {w.label, w.outOfRange}) {
        EXPECT_EQ(label->font().family(), "Courier New");
    }
    EXPECT_EQ(w.label->text(), "design label");
    EXPECT_EQ(w.pictureButton->toolTip(), "design tip");
    EXPECT_EQ(w.customPointer->toolTip(), "");
}

} // namespace
