// How a caption fits the box its window's layout gives it. A control keeps
// its place and size whatever its text; a text too wide (or, when it wraps,
// too tall) for the box is drawn in a smaller font, down to three quarters of
// the font's size. Below that the end of the text is left out, an ellipsis
// marks the cut and the control shows the whole text as its tool tip. Every
// kind of caption (labels, check boxes, option buttons, frame titles, the
// picture buttons' and the owner-drawn buttons' captions) goes through this
// one rule.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace platform {

// The smallest a caption's font becomes before its text is cut.
inline constexpr double kSmallestCaptionScale = 0.75;

// A part of a caption's text, such as a file name or a path, that is shortened
// in its middle so that the text around it stays whole.
struct TextPart {
    qsizetype start = 0;
    qsizetype length = 0;
};

struct CaptionBox {
    QSize size;
    // Words wrap onto further lines within the box's height before the font
    // shrinks; line breaks ("\r", "\n") always start a new line.
    bool wrapsWords = false;
    // Further Qt::TextFlag values the control draws with: Qt::TextShowMnemonic,
    // or Qt::TextSingleLine for a control that shows line breaks as spaces.
    int textFlags = 0;
    // Parts shortened in their middle before the end of a one-line text is cut.
    std::vector<TextPart> middleParts;
};

struct FittedCaption {
    QFont font;        // the control's font, or a smaller one
    QStringList lines; // the lines as drawn, each within the box's width
    bool cut = false;  // part of the text is left out

    QString Text() const { return lines.join(QLatin1Char('\n')); }
};

// The font and lines that show `text` within `box`.
FittedCaption FitCaption(const QString& text, const QFont& font, const CaptionBox& box);

// Where a fitted caption's lines stand when drawn into `area` with `alignment`.
QRect FittedCaptionRect(const FittedCaption& fitted, const QRect& area, int alignment, const CaptionBox& box);

// The part of `box` (in the control's coordinates) that the control's parent
// shows: a control placed partly outside its window fits and draws its
// caption within what is seen of it.
QRect VisiblePart(const QWidget& control, const QRect& box);

// A caption as a control draws it: its box and the fitted text within it, in
// the control's coordinates.
struct ShownCaption {
    FittedCaption fitted;
    QRect box;
    QRect drawn;
};

// A control whose caption follows the rule above.
class FittingCaption {
public:
    // What the control draws as its caption now.
    virtual ShownCaption Shown() const = 0;

protected:
    ~FittingCaption() = default;
};

// The tool tip of a control with a fitted caption: the whole text while the
// caption is cut, the control's own tool tip again once it is not.
class CaptionToolTip {
public:
    void Update(QWidget& control, const QString& whole, bool cut);

private:
    QString own_;
    bool showingWhole_ = false;
};

} // namespace platform
