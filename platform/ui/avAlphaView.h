// The picture control of the windows: a PNG with its alpha channel, drawn
// into the control's rectangle, with an optional caption over it. As a
// picture button it lights up by a hover level, shifts its drawing by an
// offset while pressed, and reports the pointer's enter, leave, press,
// release, move and click.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "platform/ui/caption_fit.h"

class avAlphaView : public QWidget, public platform::FittingCaption {
    Q_OBJECT

public:
    static constexpr int kFullHoverLevel = 40;

    explicit avAlphaView(QWidget* parent = nullptr);

    // Reads a picture file. False when it is missing or cannot be decoded;
    // the control then keeps the picture it had.
    bool LoadPicture(const QString& path);
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    // Stretched (the default), the picture fills the control; otherwise it
    // is drawn at its own size, centred.
    void SetStretch(bool stretch);
    bool Stretch() const { return stretch_; }

    void SetCaption(const QString& caption);
    const QString& Caption() const { return caption_; }
    // White bold Tahoma 8.25 pt until set otherwise.
    void SetCaptionFont(const QFont& font);
    const QFont& CaptionFont() const { return captionFont_; }
    void SetCaptionColor(const QColor& colour);
    const QColor& CaptionColor() const { return captionColor_; }

    // How much lighter the picture is drawn, in fortieths of the way to
    // white: 0 draws it as it is, 10 (a window's hover) a quarter lighter,
    // 40 white; values are held within 0 to 40.
    void SetHoverLevel(int level);
    int HoverLevel() const { return hoverLevel_; }

    // Shifts picture and caption by (x, y) pixels; with redraw the control
    // is painted again at once, else at its next paint.
    void SetOffset(int x, int y, bool redraw);
    QPoint Offset() const { return offset_; }

    // Whether the mouse pointer was over the control at its last event.
    bool IsPointerInside() const { return pointerInside_; }

    QSize sizeHint() const override;

    // The caption stands centred over the picture, wrapped and fitted within
    // the control less a small margin.
    platform::ShownCaption Shown() const override;

signals:
    void Entered();
    void Left();
    void Pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void Released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void Moved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);
    // A left-button press and release both on the control.
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const QImage& ShownPicture();

    QImage picture_;
    QImage litPicture_; // picture_ lightened by litLevel_, made when first drawn
    int litLevel_ = 0;
    bool stretch_ = true;
    QString caption_;
    QFont captionFont_;
    QColor captionColor_ = Qt::white;
    int hoverLevel_ = 0;
    QPoint offset_;
    bool pointerInside_ = false;
    bool leftPressed_ = false;
    platform::CaptionToolTip captionToolTip_;
};

// The picture control as the translated windows host it: its caption is the
// "caption" property the translation rule sets.
class CaptionedPicture : public avAlphaView {
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption)
public:
    using avAlphaView::avAlphaView;
};
