// High-quality bicubic drawing: a rectangle of a premultiplied picture drawn
// into a rectangle of the target over what is there, with a Catmull-Rom
// kernel widened when shrinking so every source pixel counts.
#pragma once

#include "editing/PixelImage.h"
#include "editing/ResampleLayout.h"

// `source` holds premultiplied blue, green, red and alpha. Source pixels
// beyond its edges repeat the edge; the target rectangle is clipped.
void DrawBicubic(const PixelImage& source, const ResampleRect& from, PixelImage& target, const ResampleRect& to);
