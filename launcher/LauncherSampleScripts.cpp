/*
 * Builds the demo's console scripts as text and writes them out as ".lns" files. WriteFiles keeps
 * the set in one table of script names and lines, filled from the header's constants, the shared
 * line blocks and MarkLanguage, and passes row after row to WriteScript. Scripts reach each other,
 * the windows and the buttons by name alone, so renaming one here means changing the lines and the
 * layout that use it too.
 */
#include "launcher/LauncherSampleScripts.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    // The marked button's colour and the others', packed BBGGRR.
    constexpr const char* kMarkedLanguageColour = "30A030";
    constexpr const char* kOtherLanguageColour = "404040";
    constexpr const char* kShowVersions = "setversion installedversion\nsetavailableversion offeredversion\n";
    constexpr const char* kCheckLines = "showwindow checking\ncheckupdate update noupdate checkfailed checkreason\n";

    struct SampleScript
    {
        std::string name;
        // One console line each; the console stops at the first empty line.
        std::string lines;
    };

    // Each colour line follows the selectgadget line of its button. For "english" and "german" the
    // text sets 30A030 on the first and 404040 on the second, so a mark left by the other language
    // is overwritten.
    std::string MarkLanguage(const char* marked, const char* other)
    {
        return std::string("selectgadget ") + marked + "\nsetgadgetbgcolor 0 " + kMarkedLanguageColour +
               "\nselectgadget " + other + "\nsetgadgetbgcolor 0 " + kOtherLanguageColour + "\n";
    }

    bool WriteScript(const std::filesystem::path& folder, const SampleScript& script)
    {
        // Binary mode keeps the line ends as plain "\n" on Windows too, and an existing file is
        // replaced.
        std::ofstream out(folder / (script.name + ".lns"), std::ios::binary);
        out << script.lines;
        return static_cast<bool>(out);
    }
}

bool LauncherSampleScripts::WriteFiles(const std::string& folder)
{
    // In OnStart the settings come first and the check last, so the registry path and the update
    // address are set before the check starts.
    const SampleScript scripts[] = {
        {"OnStart", std::string("@Scripts/") + kSettingsScript + ".lns\nsetinstalledexepath " + kGameProgram +
                        "\nsetworkingdir " + kGameFolder +
                        "\nglobalfade 0.2 0.2\nsetdownloadprogresssize size\nsetdownloadprogresspercent percent\n"
                        "setdownloadresult skippedreason\n" +
                        kCheckLines},
        {kSettingsScript, std::string("setregpath ") + kRegistryPath + "\nsetupdatepath " + kUpdateAddress + "\n"},
        {"play", std::string("exec ") + kGameProgram + "\n"},
        {"quit", "exit\n"},
        {"english", "setlanguage eng\n"},
        {"german", "setlanguage deu\n"},
        // Translating again empties the version texts, which have no caption.
        {"eng", MarkLanguage("english", "german") + kShowVersions},
        {"deu", MarkLanguage("german", "english") + kShowVersions},
        {"noupdate", "setversion installedversion\n"},
        {"update", "setavailableversion offeredversion\n"},
        {"getupdate", "showwindow downloading\ndownload progress install skip\n"},
        // A click on Skip, and a download that cannot go on.
        {"skip", "showwindow skipped\n"},
        {"runinstaller", "installupdate installing installfailed\n"},
        // The check once more, from the window that says why it failed.
        {"checkagain", kCheckLines},
    };
    const std::filesystem::path scriptsFolder = std::filesystem::path(folder) / "Scripts";
    // With the error code the call reports failure without throwing, and a folder that exists
    // already is no error.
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
