#include "launcher/LauncherSampleScripts.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    // The marked button's colour and the others', packed BBGGRR.
    constexpr const char* kMarkedLanguageColour = "30A030";
    constexpr const char* kOtherLanguageColour = "404040";

    struct SampleScript
    {
        std::string name;
        // One console line each; the console stops at the first empty line.
        std::string lines;
    };

    std::string MarkLanguage(const char* marked, const char* other)
    {
        return std::string("selectgadget ") + marked + "\nsetgadgetbgcolor 0 " + kMarkedLanguageColour +
               "\nselectgadget " + other + "\nsetgadgetbgcolor 0 " + kOtherLanguageColour + "\n";
    }

    bool WriteScript(const std::filesystem::path& folder, const SampleScript& script)
    {
        std::ofstream out(folder / (script.name + ".lns"), std::ios::binary);
        out << script.lines;
        return static_cast<bool>(out);
    }
}

bool LauncherSampleScripts::WriteFiles(const std::string& folder)
{
    const SampleScript scripts[] = {
        {"OnStart", std::string("setinstalledexepath ") + kGameProgram + "\nsetworkingdir " + kGameFolder +
                        "\nglobalfade 0.2 0.2\n"},
        {"play", std::string("exec ") + kGameProgram + "\n"},
        {"quit", "exit\n"},
        {"english", "setlanguage eng\n"},
        {"german", "setlanguage deu\n"},
        {"eng", MarkLanguage("english", "german")},
        {"deu", MarkLanguage("german", "english")},
    };
    const std::filesystem::path scriptsFolder = std::filesystem::path(folder) / "Scripts";
    std::error_code error;
    std::filesystem::create_directories(scriptsFolder, error);
    if (error)
        return false;
    for (const SampleScript& script : scripts)
    {
        if (!WriteScript(scriptsFolder, script))
            return false;
    }
    return true;
}
