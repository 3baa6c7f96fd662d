// Pictures fitted to the views that show them. A small picture of what an
// image object holds, for the progress panel: the adders show it from the
// pixels the converter has just decoded, so a large photo is not decoded a
// second time only to be shown at a thumbnail's size.
#pragma once

#include <QImage>
#include <QSize>

#include <string>

class QLabel;
class cDib32;

namespace quillex {

// The image fitted into `box` (proportions kept, never enlarged), or a null
// image when the object holds none.
QImage PictureThumbnail(const cDib32& image, QSize box);

// `picture` fitted into `box` the same way, without a full-size copy on the way.
QImage FittedPicture(const QImage& picture, QSize box);

// The JPEG file at `path` fitted into `box` (proportions kept, never
// enlarged), decoded at the smallest of the decoder's scales that still
// covers the fitted size, so a large photo costs a fraction of a full
// decoding; a null image when the file is no JPEG it can read, or one its
// orientation tag turns (the picture reader stands it upright).
QImage ScaledJpegPicture(const std::string& path, QSize box);

// Shows `picture` in `view` as large as its box allows with its proportions
// kept, centred; a view that stretched its picture to the box stops doing so.
void ShowPictureFitted(QLabel& view, const QImage& picture);

} // namespace quillex
