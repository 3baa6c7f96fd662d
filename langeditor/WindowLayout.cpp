/*
 * Builds controls at places given in twips. PointFont turns a point size into a pixel-sized font
 * at 96 dpi. MakeLabel makes a fitted label with its text at the top left. MakeEditorButton makes
 * the editor's button with its fixed look, colour and Tahoma font, and wires the click callback
 * and an optional press callback.
 */
#include "langeditor/WindowLayout.h"

#include "controls/korbutton.h"
#include "langeditor/Twips.h"
#include "platform/ui/fitted_captions.h"

#include <QLabel>
#include <QWidget>

namespace tolvane {

namespace {

// Every button of the editor stores look 4, which its copy of the control draws as look 3.
constexpr int32_t kEditorButtonStyle = 4;
constexpr int32_t kEditorButtonColour = 0xE3E3E3;

} // namespace

QFont PointFont(const QString& family, double points, bool bold) {
    QFont font(family);
    // A pixel size keeps the text the same size at any screen dpi: 8.25 pt gives 11 px, and 9.75
    // pt gives 13 px.
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top, int width, int height) {
    auto* label = new platform::FittedLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceInTwips(label, left, top, width, height);
    return label;
}

QWidget* MakeEditorButton(QWidget* parent, const QString& caption, double points, int left, int top, int width,
                          int height, std::function<void()> onClick, std::function<void()> onMouseDown) {
    auto* button = new controls::korbutton(parent, nullptr, controls::ButtonVariant::LanguageEditor);
    button->InitProperties();
    button->SetButtonStyle(kEditorButtonStyle);
    button->SetBackColor(kEditorButtonColour);
    button->SetFont(PointFont(QStringLiteral("Tahoma"), points));
    button->SetCaption(caption);
    // The position is converted here, while the size goes to SetSizeTwips still in twips.
    button->move(TwipsToPixels(left), TwipsToPixels(top));
    button->SetSizeTwips(width, height);
    // The button is the context object, so the connection ends with the button. An empty onClick
    // is allowed and does nothing.
    QObject::connect(button, &controls::korbutton::Click, button, [onClick] {
        if (onClick) {
            onClick();
        }
    });
    // The press signal is connected only when a callback is given, and its four arguments are
    // ignored.
    if (onMouseDown) {
        QObject::connect(button, &controls::korbutton::MouseDown, button,
                         [onMouseDown](int16_t&, int16_t&, float&, float&) { onMouseDown(); });
    }
    return button;
}

} // namespace tolvane
