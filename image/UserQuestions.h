// Questions the image layer asks the user. The program installs a message
// box; tests install scripted answers. With nothing installed the answer is
// No, so nothing is ever overwritten without consent.
#pragma once

#include <functional>
#include <string>

using YesNoQuestion = std::function<bool(const std::string& text, const std::string& title)>;

void SetOverwriteQuestion(YesNoQuestion question);
bool AskOverwrite(); // "Overwrite existing file?"
