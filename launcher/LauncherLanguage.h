#pragma once

#include "core/String.h"

struct LauncherState;

// The launcher's only translation bundle.
constexpr const char* kLauncherBundle = "bundle";
// The translation file's base name; the file read has "_" and the current
// locale before its extension.
constexpr const char* kLauncherTranslationFile = "Translates/launcher.lan";
// The user's language postfix, the whole content of the file.
constexpr const char* kLauncherLanguageFile = "save://TolvLauncher.lang";

// The name with "_" and the first preferred locale before the extension of
// its last part (at the end without one); empty without project locales.
String LocalizedFileName(const String& name);
// Loads the localized form of the base file into the bundle; false when it
// does not open.
bool LoadTranslation(const String& bundle, const String& baseFileName);
// Makes the postfix the current locale and loads every bundle's files again
// in it; false, reloading nothing, when the postfix names no locale.
bool ReloadLanguage(const String& postfix);

void SaveLanguage(const LauncherState& state);
// Applies the saved postfix as the language command does; a missing file, or
// a postfix that could not be a script name, keeps the current one.
void LoadLanguage(LauncherState& state);
// Stores and saves the postfix, reloads the translations when it names a
// locale, translates every caption again and runs the language's script.
// False for an empty postfix or one that could not be a script name.
bool ApplyLanguage(LauncherState& state, const char* postfix);
// The script of the current postfix, as start-up runs it after "OnStart".
bool RunCurrentLanguageScript(const LauncherState& state);

namespace LanguageCommands
{
    // "<lang postfix>", on the launcher's state record.
    bool SetLanguage(const char* arguments);
}
