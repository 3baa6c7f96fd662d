// The product's own names and addresses.
#pragma once

namespace quillex {

inline constexpr const char* kProductWebsite = "https://quillex.example.org/";
inline constexpr const char* kProductMail = "support@quillex.example.org";
// The user's guide beside the program; opened by the Help command.
inline constexpr const char* kHelpFileName = "quillex.html";
// The language-file editor, in the program's Lang folder.
inline constexpr const char* kLanguageEditorName = "tolvane";

} // namespace quillex
