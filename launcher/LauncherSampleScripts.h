#pragma once

#include <string>

// The demo set's scripts under "Scripts/": "OnStart.lns" runs the settings,
// makes the game's demo folder beside the launcher's the working folder and
// checks for an update, whose windows' scripts lead the user through the
// download and the installation; a click on "play"
// starts the game program there, one on "quit" ends the launcher, clicks on
// "english" and "german" change the
// language, and the language scripts "eng.lns" and "deu.lns" mark the button
// of the language shown.
class LauncherSampleScripts
{
public:
    // The game's folder, relative to the launcher's.
    static constexpr const char* kGameFolder = "../velmora";
    // The game program inside it.
    static constexpr const char* kGameProgram = "velmora";
    // The settings a user edits: the script OnStart runs first, which names
    // the game's registry path and the update server's address.
    static constexpr const char* kSettingsScript = "Settings";
    static constexpr const char* kRegistryPath = "Software\\Tolvar\\Velmora";
    // Where scripts/update-server.py serves by default.
    static constexpr const char* kUpdateAddress = "http://127.0.0.1:8765/tools/update.dat";

    // Into the folder, which exists; false when a file cannot be written.
    static bool WriteFiles(const std::string& folder);
};
