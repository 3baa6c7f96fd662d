// The slider's fixed pictures, drawn here instead of loaded: the handle, the
// three groove pieces and the background band.
#pragma once

#include <QImage>

namespace controls {

QImage SliderHandlePicture();     // 10 x 18, transparent around a pointed handle
QImage SliderLeftCapPicture();    // 3 x 4
QImage SliderMiddlePicture();     // 1 x 4, stretched
QImage SliderRightCapPicture();   // 2 x 4
QImage SliderBackgroundPicture(); // 309 x 23

} // namespace controls
