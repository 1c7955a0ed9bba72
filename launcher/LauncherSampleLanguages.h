#pragma once

#include <string>

// The demo set's languages: "project.ini" with the locales eng and deu and
// the demo layout's captions in both, "Translates/launcher_eng.lan" and
// "Translates/launcher_deu.lan".
class LauncherSampleLanguages
{
public:
    // Into the folder, which exists; false when a file cannot be written.
    static bool WriteFiles(const std::string& folder);
};
