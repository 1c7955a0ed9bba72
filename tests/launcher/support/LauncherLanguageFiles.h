#pragma once

#include "TempFolder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The files of the launcher's languages, written under a folder that the
// resource manager reads as its current one: "project.ini" with locales eng
// and deu in that order, a translation file for each and language scripts.
namespace LauncherLanguageFiles
{
    inline void WriteProjectLocales(const TempFolder& folder, const std::string& under)
    {
        folder.Write(under + "project.ini",
                     "<?xml version=\"1.1\" encoding=\"UTF-8\" ?>\n<FILE type=\"PROJ\" version=\"5\"><Locales>"
                     "<Locale name=\"STR: eng\" definitionFile=\"STR: loc/eng.def\"/>"
                     "<Locale name=\"STR: deu\" definitionFile=\"STR: loc/deu.def\"/>"
                     "</Locales></FILE>\n");
    }

    inline void WriteTranslation(const TempFolder& folder, const std::string& under, const std::string& locale,
                                 const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        std::string text = "<?xml version=\"1.1\" encoding=\"UTF-8\" ?>\n<FILE type=\"LANG\" version=\"1\">";
        for (const auto& [key, value] : pairs)
            text += "<T key=\"STR: " + key + "\" value=\"STR: " + value + "\"/>";
        text += "</FILE>\n";
        std::filesystem::create_directories(folder.PathOf(under + "Translates"));
        folder.Write(under + "Translates/launcher_" + locale + ".lan", text);
    }

    inline void WriteScript(const TempFolder& folder, const std::string& under, const std::string& name,
                            const std::string& lines)
    {
        std::filesystem::create_directories(folder.PathOf(under + "Scripts"));
        folder.Write(under + "Scripts/" + name + ".lns", lines);
    }
}
