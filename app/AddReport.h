// What the window tells the user after an add: why each file was left out,
// and which JPEG files were added although their data end early.
#pragma once

#include <string>
#include <vector>

namespace quillex {

// Why a file could not be added, judged from its bytes: "could not be read",
// "empty", "damaged" (it starts as a picture format the program reads) or
// "not a picture".
std::string WhySkipped(const std::string& path);

// The message naming every file left out, one a line with its reason; empty
// when none was.
std::string AddReportText(const std::vector<std::string>& skipped);

// Whether the file is a JPEG whose data stop before the end-of-image marker
// that follows its picture data: the decoder shows such a file as far as it goes.
bool JpegEndsEarly(const std::string& path);

// The status line for the JPEG files added although they end early; empty for none.
std::string DamagedJpegStatus(const std::vector<std::string>& damaged);

} // namespace quillex
