// Checks of the captions a window shows, for the tests of the translated
// windows: every captioned control fits its caption by the caption rule (each
// drawn line within its box, a wrapped caption's last line whole, descent
// included, the lines drawn in the room they take, the font at three quarters
// of its size at least, the whole text shown) or, where it is cut, holds the
// whole text as its tool tip; and no caption is drawn over the visible part of
// an icon beside it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "controls/korbutton.h"
#include "platform/ui/avAlphaView.h"
#include "platform/ui/caption_fit.h"

namespace fixtures {

// The whole caption a control holds: its "caption" property, a label's or
// button's text, a frame's title, a picture button's or owner-drawn button's
// caption; "" for a control without one.
inline QString WholeCaption(const QWidget& control) {
    if (control.property("caption").isValid()) return control.property("caption").toString();
    if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(&control)) return frame->title();
    if (auto* picture = dynamic_cast<const avAlphaView*>(&control)) return picture->Caption();
    if (auto* button = dynamic_cast<const controls::korbutton*>(&control)) return button->Caption();
    return {};
}

inline QString WithLineBreaks(QString text) { return text.replace("\r\n", "\n").replace('\r', '\n'); }

// Checks every control shown below `window` that holds a caption; returns
// how many. Controls are painted first, so those that cut their caption set
// their tool tip.
inline int ExpectCaptionsFit(QWidget& window) {
    int checked = 0;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QString whole = WholeCaption(*control);
        if (whole.isEmpty() || !control->isVisibleTo(&window)) continue;
        auto* fitting = dynamic_cast<platform::FittingCaption*>(control);
        // An image (a label with a picture) holds no caption.
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->pixmap().isNull()) continue;
        const std::string name = control->objectName().toStdString() + " \"" + whole.toStdString() + "\"";
        if (!fitting) {
            ADD_FAILURE() << name << " does not fit its caption by the rule";
            continue;
        }
        control->grab();
        const platform::ShownCaption shown = fitting->Shown();
        // A control wholly outside its window shows nothing.
        if (shown.box.isEmpty()) continue;
        ++checked;
        const QFontMetrics metrics(shown.fitted.font);
        if (shown.fitted.cut) {
            EXPECT_EQ(control->toolTip(), WithLineBreaks(whole))
                << name << " is cut without its whole text as tool tip";
            continue;
        }
        EXPECT_EQ(shown.fitted.lines.join(' ').simplified(), WithLineBreaks(whole).replace('\n', ' ').simplified())
            << name << " does not show its whole text";
        for (const QString& line : shown.fitted.lines)
            EXPECT_LE(metrics.size(Qt::TextShowMnemonic, line).width(), shown.box.width())
                << name << ": \"" << line.toStdString() << "\" is wider than its box";
        // The room the painter gives the lines: the widest one's width, and
        // each one's ascent and descent, the last one's descent included.
        const QSize laidOut = metrics.size(Qt::TextShowMnemonic, shown.fitted.Text());
        EXPECT_GE(shown.drawn.width(), laidOut.width())
            << name << " is drawn narrower than its lines, which the painter then wraps again or cuts";
        EXPECT_GE(shown.drawn.height(), laidOut.height()) << name << ": its last line is cut where it is drawn";
        if (shown.fitted.lines.size() > 1) {
            EXPECT_LE(laidOut.height(), shown.box.height()) << name << ": its last line does not fit whole in its box";
            EXPECT_TRUE(shown.drawn.top() >= shown.box.top() && shown.drawn.bottom() <= shown.box.bottom())
                << name << " is drawn beyond its box's top or bottom";
        }
        EXPECT_GE(shown.drawn.left(), 0) << name << " is drawn beyond its control's left";
        EXPECT_LT(shown.drawn.right(), control->width()) << name << " is drawn beyond its control's right";
    }
    return checked;
}

// The part of an icon button that shows its picture, in its parent's
// coordinates: pixels more than an eighth opaque (the icons' faint shadows
// and edges are not counted).
inline constexpr int kVisibleAlpha = 32;
inline QRect VisibleIcon(const avAlphaView& icon) {
    const QImage& picture = icon.Picture();
    QRect opaque;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > kVisibleAlpha) opaque |= QRect(x, y, 1, 1);
    if (opaque.isEmpty()) return {};
    // The picture is stretched over the control.
    const double sx = double(icon.width()) / picture.width();
    const double sy = double(icon.height()) / picture.height();
    return QRect(icon.x() + int(opaque.left() * sx), icon.y() + int(opaque.top() * sy), int(opaque.width() * sx),
                 int(opaque.height() * sy));
}

// Checks that no caption below `window` is drawn over an icon (a picture
// button without a caption) of the same container; returns the pairs checked.
inline int ExpectNoCaptionOverIcon(QWidget& window) {
    int checked = 0;
    const QList<avAlphaView*> pictures = window.findChildren<avAlphaView*>();
    for (QWidget* control : window.findChildren<QWidget*>()) {
        auto* fitting = dynamic_cast<platform::FittingCaption*>(control);
        if (!fitting || WholeCaption(*control).isEmpty()) continue;
        const QRect drawn = fitting->Shown().drawn.translated(control->pos());
        for (const avAlphaView* icon : pictures) {
            if (icon == control || icon->parentWidget() != control->parentWidget() || !icon->Caption().isEmpty() ||
                icon->Picture().isNull())
                continue;
            ++checked;
            EXPECT_FALSE(drawn.intersects(VisibleIcon(*icon)))
                << control->objectName().toStdString() << " \"" << WholeCaption(*control).toStdString()
                << "\" stands over the icon " << icon->objectName().toStdString() << " " << drawn.x() << ","
                << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " icon " << VisibleIcon(*icon).x()
                << "," << VisibleIcon(*icon).y() << " " << VisibleIcon(*icon).width() << "x"
                << VisibleIcon(*icon).height();
        }
    }
    return checked;
}

} // namespace fixtures
