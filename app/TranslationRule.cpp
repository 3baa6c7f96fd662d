/*
 * Walks every widget below a window and applies the translation rule to each one alone: font face,
 * then character set, then the text the Tag names. Each step can end the work for that control
 * only.
 */
#include "app/TranslationRule.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace {

// A whole number in 16 bits, blanks around it allowed ("03" is 3).
std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < INT16_MIN || value > INT16_MAX) {
        return std::nullopt;
    }
    return value;
}

// The property that holds the control's caption, or nullptr when it has none.
const char* CaptionProperty(const QWidget& control) {
    // The "caption" property is looked for first, as a declared or a dynamic property, so it wins
    // over a label's or button's text.
    if (control.metaObject()->indexOfProperty("caption") >= 0 || control.property("caption").isValid()) {
        return "caption";
    }
    if (qobject_cast<const QLabel*>(&control) || qobject_cast<const QAbstractButton*>(&control)) {
        return "text";
    }
    if (qobject_cast<const QGroupBox*>(&control)) {
        return "title";
    }
    return nullptr;
}

void Translate(QWidget& control, const langfile::TextTable& texts, TranslationVariant variant) {
    const QString tag = control.property("Tag").toString();
    if (tag.isEmpty()) {
        return;
    }
    // The face is set before the Tag is read as a number, so a control whose Tag is no number
    // still gets it.
    if (!texts[langfile::kFaceNameKey].empty()) {
        QFont font = control.font();
        font.setFamily(QString::fromStdString(texts[langfile::kFaceNameKey]));
        control.setFont(font);
    }
    if (!texts[langfile::kCharsetKey].empty()) {
        const std::optional<int> charset = WholeNumber(QString::fromStdString(texts[langfile::kCharsetKey]));
        // The character set text is the same for every control, so when it is no number no control
        // gets past this point.
        if (!charset) {
            return;
        }
        control.setProperty("FontCharset", *charset);
    }
    const std::optional<int> index = WholeNumber(tag);
    if (!index || *index < langfile::kFirstKey || *index > langfile::kLastKey) {
        return;
    }
    const QString text = QString::fromStdString(texts[*index]);
    if (text.isEmpty()) {
        return; // an entry left untranslated keeps the designed text
    }
    // Checked before the caption is looked up, so such a control gets the tool tip even when it
    // has no caption.
    if (variant == TranslationVariant::B && control.property("MousePointer").toInt() == kCustomMousePointer) {
        control.setToolTip(text);
        return;
    }
    const char* caption = CaptionProperty(control);
    if (!caption) {
        return;
    }
    if (!control.property(caption).toString().isEmpty()) {
        control.setProperty(caption, text);
    } else {
        control.setToolTip(text);
    }
}

} // namespace

void ApplyTranslationRule(QWidget& window, const langfile::TextTable& texts, TranslationVariant variant) {
    for (QWidget* control : window.findChildren<QWidget*>()) {
        Translate(*control, texts, variant);
    }
}
