// The controls the windows host, as the windows use them: the picture
// control and the owner-drawn button show their caption as the "caption"
// property the translation rule looks for, and the button draws its caption
// in the font the rule sets. The track bar is the owner-drawn one as it is.
#pragma once

#include <QEvent>

#include "controls/Slider.h"
#include "controls/korbutton.h"
#include "platform/ui/avAlphaView.h"

namespace quillex {

class PictureButton : public avAlphaView {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    using avAlphaView::avAlphaView;
};

class KorButton : public controls::korbutton {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int MousePointer READ MousePointer)
public:
    using controls::korbutton::korbutton;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange && Font() != font()) SetFont(font());
        controls::korbutton::changeEvent(event);
    }
};

using Slider = controls::Slider;

} // namespace quillex
