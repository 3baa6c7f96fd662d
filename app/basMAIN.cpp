#include "app/basMAIN.h"

#include "app/multilang.h"
#include "platform/kernel/program_folder.h"
#include "platform/services/services.h"

std::string ChosenLanguageFile(const platform::SettingsStore& store) {
    const std::string name = store.GetSetting("Velmarind", "PDF", "Lang");
    return name.empty() ? "English.lng" : name;
}

std::string LanguagePath(const std::string& programFolder, const std::string& name) {
    return platform::FindIgnoringCase(programFolder + "/Lang/" + name);
}

std::string ChosenLanguagePath(const platform::SettingsStore& store, const std::string& programFolder) {
    return LanguagePath(programFolder, ChosenLanguageFile(store));
}

bool Main(const StartUpContext& context) {
    const std::string language = ChosenLanguagePath(context.store, context.programFolder);
    if (!context.store.problem().empty()) {
        // The damaged settings file was kept aside; the user should know the options start afresh.
        platform::services().messageBoxes->Show(context.store.problem(), platform::MB_OK | platform::MB_ICONEXCLAMATION,
                                                "");
    }
    // A missing or damaged language file leaves entries empty; start-up goes on.
    LoadLanguageFile(language);
    if (platform::services().environment->AnotherInstanceRunning()) {
        return false;
    }
    context.loadMainWindow();
    return true;
}
