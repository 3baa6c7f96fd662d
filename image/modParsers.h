// Shared routines of the image readers, writers and operations, by concern:
// pixel arithmetic on views, picture objects, system access, data helpers,
// and the views over an image object's own pixels.
#pragma once

#include "image/modParsers_Data.h"
#include "image/modParsers_Image.h"
#include "image/modParsers_Pictures.h"
#include "image/modParsers_Pixels.h"
#include "image/modParsers_System.h"
