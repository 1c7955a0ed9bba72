#pragma once

#include "DemoSetFolder.h"

// The engine's start-up documents in the root folder: "app.ini" (a 1280 x 720
// window and the game's sound back end), "vfs.ini", "resource.ini" and
// "project.ini" (the locale "eng"), each written by the engine's own writer
// for it, through the resource manager whose root folder is the set's.
class StartupFilesWriter
{
public:
    static constexpr const char* kApplicationName = "Velmora";
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;
    // XAudio2, the game's own choice; 1 chooses OpenAL.
    static constexpr int kSoundBackEnd = 2;
    static constexpr const char* kLocale = "eng";
    static constexpr const char* kLocaleDefinitionFile = "Localisation/eng/Velmora.lan";

    static bool Write(const DemoSetFolder& folder);

private:
    static bool WriteApplicationSettings();
    static bool WriteProjectSettings();
    static bool WriteResourceExtensions();
};
