#include "app/basMAIN.h"

#include "app/multilang.h"
#include "platform/kernel/program_folder.h"
#include "platform/services/services.h"

std::string ChosenLanguageFile(const platform::SettingsStore& store) {
    const std::string name = store.GetSetting("Velmarind", "PDF", "Lang");
    return name.empty() ? "English.lng" : name;
}

bool Main(const StartUpContext& context) {
    const std::string language = ChosenLanguageFile(context.store);
    if (!context.store.problem().empty()) {
        // The damaged settings file was kept aside; the user should know the options start afresh.
        platform::services().messageBoxes->Show(context.store.problem(), platform::MB_OK | platform::MB_ICONEXCLAMATION,
                                                "");
    }
    // A missing or damaged language file leaves entries empty; start-up goes on.
    LoadLanguageFile(platform::FindIgnoringCase(context.programFolder + "/Lang/" + language));
    if (platform::services().environment->AnotherInstanceRunning()) {
        return false;
    }
    context.loadMainWindow();
    return true;
}
