/*
 * Asks about pending edits of a copy, and settles them unless the user cancels.
 */
#include "app/UnsavedEdits.h"

#include "app/ImageList.h"
#include "platform/services/services.h"

namespace quillex {

bool UnsavedEdits::settle(const std::string& copy, const std::function<void()>& save) {
    if (!pending(copy)) return true;
    const int answer = platform::services().messageBoxes->Show("Save the changes to " + FileNameFromPath(copy) + "?",
                                                               platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION,
                                                               platform::kProgramTitle);
    if (answer == platform::IDCANCEL) return false;
    if (answer == platform::IDYES) save();
    // Reached only after save returns, so a save that throws leaves the edits pending.
    settled();
    return true;
}

} // namespace quillex
