// The program's start-up.
#pragma once

#include "platform/registry/settings_store.h"

#include <functional>
#include <string>

// What start-up works with; the program passes the real ones, tests their own.
struct StartUpContext {
    platform::SettingsStore& store;
    std::string programFolder;
    std::function<void()> loadMainWindow; // loads and shows the main window, modeless
};

// The chosen language file's name from the program settings ("English.lng" when none).
std::string ChosenLanguageFile(const platform::SettingsStore& store);
// The language file `name` in the Lang folder beside the program, found
// whatever the case of its name (the path as named when there is no such file).
std::string LanguagePath(const std::string& programFolder, const std::string& name);
// The language file start-up reads: the chosen one.
std::string ChosenLanguagePath(const platform::SettingsStore& store, const std::string& programFolder);

// Reads the chosen language into LangText, then ends when another instance
// runs already (silently: returns false), else loads and shows the main
// window and returns true. The language is read before the instance test, so
// a second instance reads it too.
bool Main(const StartUpContext& context);
