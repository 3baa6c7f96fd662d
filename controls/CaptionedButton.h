// The owner-drawn button as the translated windows host it: its caption is
// the "caption" property the translation rule sets, and the font the rule
// sets reaches the caption.
#pragma once

#include <QEvent>

#include "controls/korbutton.h"

namespace controls {

class CaptionedButton : public korbutton {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int MousePointer READ MousePointer)
public:
    using korbutton::korbutton;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange && Font() != font()) SetFont(font());
        korbutton::changeEvent(event);
    }
};

} // namespace controls
