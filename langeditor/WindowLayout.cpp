#include "langeditor/WindowLayout.h"

#include "langeditor/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace tolvane {

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QFont PointFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(label, left, top, width, height);
    return label;
}

QWidget* MakeEditorButton(QWidget* parent, const QString& caption, double points, int left, int top, int width,
                          int height, std::function<void()> onClick, std::function<void()> onMouseDown) {
    auto* button = new QPushButton(caption, parent);
    button->setFont(PointFont(QStringLiteral("Tahoma"), points));
    button->setStyleSheet(QStringLiteral("QPushButton { background: #e3e3e3; border: 1px solid #8c8c8c; "
                                         "border-radius: 3px; text-align: left; padding-left: 6px; }"
                                         "QPushButton:pressed { background: #d0d0d0; }"));
    PlaceTwips(button, left, top, width, height);
    QObject::connect(button, &QPushButton::clicked, button, [onClick] {
        if (onClick) {
            onClick();
        }
    });
    if (onMouseDown) {
        QObject::connect(button, &QPushButton::pressed, button, onMouseDown);
    }
    return button;
}

} // namespace tolvane
