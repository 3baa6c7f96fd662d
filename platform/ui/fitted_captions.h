// The windows' label, check box, option button and frame: the platform's
// controls, whose captions fit their boxes by the caption rule
// (caption_fit.h). Each keeps its whole text as its text; only the drawing
// shrinks or cuts it.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <type_traits>
#include <vector>

#include "platform/ui/caption_fit.h"

namespace platform {

class FittedLabel : public QLabel, public FittingCaption {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Shows `text`, whose `parts` (file names, paths) are shortened in their
    // middle when the text is too wide, so the words around them stay whole.
    void SetTextWithParts(const QString& text, std::vector<TextPart> parts);

    ShownCaption Shown() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextBox() const;
    // The flags the label's text is laid out and drawn with.
    int TextAlignment() const;

    QString partsText_; // the text the parts belong to
    std::vector<TextPart> parts_;
    CaptionToolTip toolTip_;
};

// A control the style draws with its caption: a check box, an option button,
// or a frame, whose title fits the frame's width.
template <class Widget>
class FittedStyleControl : public Widget, public FittingCaption {
public:
    using Widget::Widget;
    ShownCaption Shown() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Option = std::conditional_t<std::is_same_v<Widget, QGroupBox>, QStyleOptionGroupBox, QStyleOptionButton>;
    ShownCaption ShownIn(const Option& option) const;
    CaptionToolTip toolTip_;
};

using FittedCheckBox = FittedStyleControl<QCheckBox>;
using FittedRadioButton = FittedStyleControl<QRadioButton>;
using FittedGroupBox = FittedStyleControl<QGroupBox>;

} // namespace platform
