/*
 * Fits and draws the captions of labels, check boxes, option buttons and frames. Each control's
 * Shown finds its text box, fits the whole text there with FitCaption and places the lines with
 * FittedCaptionRect. paintEvent draws that result in the fitted font and updates the tool tip, so
 * a cut caption shows its whole text on hover. The control's own text is never changed; only the
 * drawn copy is shrunk or cut.
 */
#include "platform/ui/fitted_captions.h"

#include <QPainter>
#include <QStyle>
#include <QStylePainter>

#include <type_traits>

namespace platform {

// Where a label draws its text: inside its frame and margin, and, for a
// framed label without an indent of its own, half an "x" off the frame at
// the sides its text is aligned to.
QRect FittedLabel::TextBox() const {
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indent = this->indent();
    // A negative indent lets the label choose; with a frame that is half an x less the margin, so
    // an x 8 pixels wide and a margin of 1 give 3.
    if (indent < 0 && frameWidth() > 0) indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indent > 0) {
        // Left and right are taken after the layout direction, so a leading alignment indents the
        // proper side in right-to-left text.
        const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment());
        if (horizontal & Qt::AlignLeft) box.setLeft(box.left() + indent);
        if (horizontal & Qt::AlignRight) box.setRight(box.right() - indent);
        if (alignment() & Qt::AlignTop) box.setTop(box.top() + indent);
        if (alignment() & Qt::AlignBottom) box.setBottom(box.bottom() - indent);
    }
    return VisiblePart(*this, box);
}

int FittedLabel::TextAlignment() const {
    // Word wrap joins the flags, so the placed rectangle and the drawn text break their lines the
    // same way.
    return int(QStyle::visualAlignment(layoutDirection(), alignment())) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
}

ShownCaption FittedLabel::Shown() const {
    const QRect box = TextBox();
    CaptionBox captionBox{box.size(), wordWrap(), 0, {}};
    // The parts count only while the label still shows the text they came with; after a plain
    // setText the text is fitted without them.
    if (text() == partsText_) captionBox.middleParts = parts_;
    FittedCaption fitted = FitCaption(text(), font(), captionBox);
    const QRect drawn = FittedCaptionRect(fitted, box, TextAlignment(), captionBox);
    return {std::move(fitted), box, drawn};
}

void FittedLabel::SetTextWithParts(const QString& text, std::vector<TextPart> parts) {
    partsText_ = text;
    parts_ = std::move(parts);
    // The repaint is asked for here as well, since only the parts may differ from what is shown.
    setText(text);
    update();
}

void FittedLabel::paintEvent(QPaintEvent* event) {
    // Empty labels and picture labels are drawn by QLabel itself, with no fitting.
    if (text().isEmpty() || !pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const ShownCaption shown = Shown();
    // The tool tip is updated at each paint, so it follows the box's current size.
    toolTip_.Update(*this, text(), shown.fitted.cut);
    QPainter painter(this);
    // Only the frame comes from QLabel's drawing; the text is drawn here in the fitted font within
    // the text box.
    drawFrame(&painter);
    painter.setFont(shown.fitted.font);
    style()->drawItemText(&painter, shown.box, TextAlignment(), palette(), isEnabled(), shown.fitted.Text(),
                          foregroundRole());
}

template <class Widget>
ShownCaption FittedStyleControl<Widget>::ShownIn(const Option& option) const {
    if constexpr (std::is_same_v<Widget, QGroupBox>) {
        // The style's label rectangle gives the title's left margin and height; its width is
        // replaced below.
        const QRect title = this->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        // The title keeps the margin it has at the left at the right as well.
        const QRect box = VisiblePart(
            *this, QRect(title.left(), title.top(), std::max(0, this->width() - 2 * title.left()), title.height()));
        const CaptionBox captionBox{box.size(), false, Qt::TextShowMnemonic | Qt::TextSingleLine, {}};
        // Styles may draw a frame's title bold: measured bold, it fits either way.
        QFont measured = this->font();
        measured.setBold(true);
        FittedCaption fitted = FitCaption(option.text, measured, captionBox);
        const QRect drawn = FittedCaptionRect(fitted, box, Qt::AlignLeft | Qt::AlignVCenter, captionBox);
        // Only the size found while measuring bold is kept; the weight returns to the control's
        // own.
        fitted.font.setBold(this->font().bold());
        return {std::move(fitted), box, drawn};
    } else {
        constexpr QStyle::SubElement kContents =
            std::is_same_v<Widget, QCheckBox> ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        // The contents rectangle is the space beside the indicator, so the text fits there alone.
        const QRect box = VisiblePart(*this, this->style()->subElementRect(kContents, &option, this));
        const CaptionBox captionBox{box.size(), false, Qt::TextShowMnemonic, {}};
        FittedCaption fitted = FitCaption(option.text, this->font(), captionBox);
        // The styles draw a choice's text at the left, centred in its height.
        const QRect drawn = FittedCaptionRect(fitted, box, Qt::AlignLeft | Qt::AlignVCenter, captionBox);
        return {std::move(fitted), box, drawn};
    }
}

template <class Widget>
ShownCaption FittedStyleControl<Widget>::Shown() const {
    Option option;
    // The option is built as paintEvent builds it, so what Shown reports matches what is drawn.
    this->initStyleOption(&option);
    return ShownIn(option);
}

template <class Widget>
void FittedStyleControl<Widget>::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    Option option;
    this->initStyleOption(&option);
    const ShownCaption shown = ShownIn(option);
    // The tool tip gets the whole text before option.text is replaced by the fitted lines.
    toolTip_.Update(*this, option.text, shown.fitted.cut);
    option.text = shown.fitted.Text();
    // The style then measures with the same smaller font it draws in.
    option.fontMetrics = QFontMetrics(shown.fitted.font);
    painter.setFont(shown.fitted.font);
    if constexpr (std::is_same_v<Widget, QGroupBox>) {
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    } else {
        painter.drawControl(std::is_same_v<Widget, QCheckBox> ? QStyle::CE_CheckBox : QStyle::CE_RadioButton, option);
    }
}

// The template's members are defined only here, so these three controls are the only ones it can
// be used with.
template class FittedStyleControl<QCheckBox>;
template class FittedStyleControl<QRadioButton>;
template class FittedStyleControl<QGroupBox>;

} // namespace platform
