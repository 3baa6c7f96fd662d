#include "app/basMAIN.h"

#include "app/multilang.h"
#include "platform/program_folder.h"
#include "platform/services.h"

std::string ChosenLanguageFile(const platform::SettingsStore& store) {
    const std::string name = store.GetSetting("Velmarind", "PDF", "Lang");
    return name.empty() ? "English.lng" : name;
}

bool Main(const StartUpContext& context) {
    // A missing or damaged language file leaves entries empty; start-up goes on.
    LoadLanguageFile(platform::FindIgnoringCase(context.programFolder + "/Lang/" + ChosenLanguageFile(context.store)));
    if (platform::services().environment->AnotherInstanceRunning()) {
        return false;
    }
    context.loadMainWindow();
    return true;
}
