// The crop window's view `pic`: the working picture at the current zoom,
// painted only where it is seen, from the picture at 100 percent, with the
// selection outlines over it. Its mouse events go to the selection in view
// pixels, with the platform's button mask.
#pragma once

#include "editing/CropCanvas.h"
#include "editing/CropPicture.h"
#include "editing/CropViewport.h"

#include <QWidget>

#include <cstdint>

class CropView : public QWidget {
    Q_OBJECT

public:
    CropView(const CropPicture& picture, const CropViewport& viewport, const OutlineOverlay& overlay,
             QWidget* parent = nullptr);

    // The mouse pointer by the platform's number (cross-hair and the four sizing arrows).
    void ShowPointer(int32_t pointer);
    // Repaints the pixels `outline` covers.
    void UpdateOutline(const Outline& outline);

signals:
    void MouseDown(float X, float Y);
    void MouseMove(int16_t Button, float X, float Y);
    void MouseUp(float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const CropPicture& picture_;
    const CropViewport& viewport_;
    const OutlineOverlay& overlay_;
    PixelImage part_; // the painted part, kept so that each paint reuses its memory
};
