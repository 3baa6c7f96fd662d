// The open and save dialog a window keeps for all its commands: every
// property stays as the last command left it, and each showing asks the
// installed file-dialog service. A saved name gets DefaultExt added where it
// does not end in it; an opened name is taken as chosen.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x200;
inline constexpr uint32_t OFN_EXPLORER = 0x80000;

class CommonDialog {
public:
    std::string FileName;  // the chosen path; with several files: the folder, then each name, NUL-separated
    std::string FileTitle; // the chosen file's name; empty when several were chosen
    std::string Filter;    // "Description|*.a;*.b|..."
    int FilterIndex = 1;
    std::string DialogTitle;
    std::string InitDir;
    std::string DefaultExt; // without its dot; for save dialogs only
    uint32_t Flags = 0;
    int MaxFileSize = 260;

    // True when something was chosen; a cancelled dialog changes nothing.
    bool ShowOpen() { return Show(false); }
    bool ShowSave() { return Show(true); }

private:
    bool Show(bool save);
};

} // namespace platform
