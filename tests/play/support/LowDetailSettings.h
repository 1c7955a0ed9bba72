#pragma once

#include "ProgramOnScreen.h"

#include <string>
#include <utility>
#include <vector>

// An element of app.ini's Tags: its name and value text, as "ScreenWidth"
// and "U32: 1280".
using AppIniSetting = std::pair<std::string, std::string>;

// The player's own app.ini ("config/Velmora/app.ini") holding the settings
// in "Tags", in the game's own form.
inline ProgramOnScreen::HomeFile PlayerAppIni(const std::vector<AppIniSetting>& settings)
{
    std::string text = "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                       "<FILE type=\"PROJ\" author=\"Velmora\" version=\"1\" format=\"1\" engine=\"42\">\n"
                       "    <Tags>\n";
    for (const auto& [name, value] : settings)
        text += "        <" + name + " value=\"" + value + "\" />\n";
    return {"config/Velmora/app.ini", text + "    </Tags>\n</FILE>\n"};
}

// The detail docs/playing.md recommends for a machine without a GPU: Low,
// as Options, Display, Detail stores it.
inline const std::vector<AppIniSetting> kLowDetailSettings{{"Quality", "I32: 1"}, {"HDRKind", "I32: 1"}};
inline const ProgramOnScreen::HomeFile kLowDetail = PlayerAppIni(kLowDetailSettings);
