// The edits of the selected picture: the two flips and the photo border.
// They work on the pixels of the picture the window holds for the selected
// work copy; the edit reaches the copy only when it is saved back.
#pragma once

#include <QImage>

namespace quillex {

void FlipHorizontal(QImage& picture);
void FlipVertical(QImage& picture);

// A photo frame `width` pixels deep: two black lines at the outer edge, white
// inside them and black lines at the inner edge, drawn as nested one-pixel
// boxes. Boxes whose corners have crossed still draw their lines.
void DrawPhotoBorder(QImage& picture, int width);

// How many boxes the frame's outer, black-then-white pass draws for `width`.
int BorderBoxCount(int width);

} // namespace quillex
