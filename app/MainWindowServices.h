// What the other windows reach of the main window: the
// command dispatcher, the project commands, the image list with its work
// folder and selected copy, the converter and the UI texts. The main window implements it; tests of
// those windows use tests/support/FakeMainWindow.h.
#pragma once

#include "app/ImageList.h"

#include <cstdint>
#include <string>

namespace quillex {

class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // The capture windows hide the main window and show it again, repainted at once.
    virtual void Visible(bool visible) = 0;
    virtual void Refresh() = 0;

    // The dispatcher, as a click of picture button `index` or its menu entry.
    virtual void a_Click(int index) = 0;
    virtual void OpenImageList() = 0;
    virtual void SaveImageList() = 0;

    // List1 and lv, the work folder (`n`) and the selected copy (`cr`).
    virtual ImageList& List1() = 0;
    std::string n() { return List1().workFolder(); }
    std::string cr() { return List1().selectedCopy(); }

    // Converts `ipath` into a JPEG at `apath` at the window's quality; true when written.
    virtual bool convert(const std::string& ipath, const std::string& apath) = 0;
    // A capture saved as `fltt` in the work folder joins the list.
    virtual void capt(const std::string& fln, const std::string& fltt) { List1().capt(fln, fltt); }
    void addlivact(int16_t actino, const std::string& actiname, const std::string& actides = "",
                   const std::string& actvslu = "") {
        List1().addlivact(actino, actiname, actides, actvslu);
    }

    // The UI text table; "" for an entry no language file filled.
    virtual std::string LangTextEntry(int index) const = 0;
};

} // namespace quillex
