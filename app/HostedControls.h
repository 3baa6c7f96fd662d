// The controls the windows host, as the windows use them: the picture
// control and the owner-drawn button show their caption as the "caption"
// property the translation rule looks for, and the button draws its caption
// in the font the rule sets. The track bar is the owner-drawn one as it is.
#pragma once

#include "controls/CaptionedButton.h"
#include "controls/Slider.h"
#include "platform/ui/avAlphaView.h"

namespace quillex {

using PictureButton = CaptionedPicture;
using KorButton = controls::CaptionedButton;
using Slider = controls::Slider;

} // namespace quillex
