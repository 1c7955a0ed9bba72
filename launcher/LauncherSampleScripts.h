#pragma once

#include <string>

// The demo set's scripts under "Scripts/": "OnStart.lns" makes the game's
// demo folder beside the launcher's the working folder; a click on "play"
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

    // Into the folder, which exists; false when a file cannot be written.
    static bool WriteFiles(const std::string& folder);
};
