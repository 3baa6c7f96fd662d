#pragma once

#include <cstdint>

// The token of a GDI+ start-up; 0 = none.
using GdiToken = uintptr_t;
