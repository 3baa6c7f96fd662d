// The page composer: places one, two, four or eight images on the current
// page, fitted into their cells with their proportions kept or stretched
// over them, taking further list entries as the page's slots need them.
#pragma once

#include "app/build/BuildPage.h"

namespace build {

// On entry i is the page's first entry, its picture size already read; on
// return i is the entry of the page's last slot.
void ComposePage(BuildPage& page);

} // namespace build
