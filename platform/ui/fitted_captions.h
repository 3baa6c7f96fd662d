// The windows' label, check box, option button and frame: the platform's
// controls, whose captions fit their boxes by the caption rule
// (caption_fit.h). Each keeps its whole text as its text; only the drawing
// shrinks or cuts it.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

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

    QString partsText_; // the text the parts belong to
    std::vector<TextPart> parts_;
    CaptionToolTip toolTip_;
};

// A check box or an option button.
template <class Button>
class FittedChoice : public Button, public FittingCaption {
public:
    using Button::Button;
    ShownCaption Shown() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShownCaption ShownIn(const QStyleOptionButton& option) const;
    CaptionToolTip toolTip_;
};

using FittedCheckBox = FittedChoice<QCheckBox>;
using FittedRadioButton = FittedChoice<QRadioButton>;

// A frame with its title fitted to the frame's width.
class FittedGroupBox : public QGroupBox, public FittingCaption {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
    ShownCaption Shown() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShownCaption ShownIn(const QStyleOptionGroupBox& option) const;
    CaptionToolTip toolTip_;
};

} // namespace platform
