// The rule every translated window applies to its controls when it loads.
//
// For each control (widget) below the window whose "Tag" property is not
// empty: the font face becomes text 200 and the character set text 199, each
// when not empty; then the caption becomes the text the Tag names when the
// current caption is not empty, else the tool tip does. A step that fails for
// a control (a Tag or character set that is no number, a Tag outside 0 to 200,
// a control without a caption) skips the rest of that control and keeps what
// was done. An empty text changes neither caption nor tool tip.
//
// Conventions for the widgets: the Tag is the dynamic property "Tag"
// (text); the caption is a "caption" property when the widget has one, else
// the text of a label or button, else the title of a group box; the
// character set is kept in the property "FontCharset"; the custom mouse
// pointer is the property "MousePointer" with the value 99.
#pragma once

#include "langfile/LanguageFile.h"

class QWidget;

enum class TranslationVariant {
    A, // caption, or the tool tip when there is no caption
    B, // as A, but a control with the custom mouse pointer gets only the tool tip
};

inline constexpr int kCustomMousePointer = 99;

void ApplyTranslationRule(QWidget& window, const langfile::TextTable& texts, TranslationVariant variant);
