// The controls the windows host, as the windows use them: the picture
// control and the button show their caption as the "caption" property the
// translation rule looks for; the track bar reports only the user's moves.
#pragma once

#include <cstdint>

#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "platform/ui/avAlphaView.h"

namespace quillex {

class PictureButton : public avAlphaView {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    using avAlphaView::avAlphaView;
};

// The windows' push button: a click, a caption and a font.
class KorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    explicit KorButton(QWidget* parent = nullptr) : QPushButton(parent) {
        connect(this, &QPushButton::clicked, this, [this] { emit Click(); });
    }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

signals:
    void Click();
};

// The track bar: a value from 0 to Max, set by code without a report; Change
// follows every move the user makes.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {
        setRange(0, 100);
        connect(this, &QSlider::valueChanged, this, [this] {
            int32_t value = Value(), max = Max();
            emit Change(value, max);
        });
    }
    int32_t Value() const { return value(); }
    void SetValue(int32_t value) {
        const QSignalBlocker quiet(this);
        setValue(value);
    }
    int32_t Max() const { return maximum(); }

signals:
    void Change(int32_t& value, int32_t& max);
};

} // namespace quillex
