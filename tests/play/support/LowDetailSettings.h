#pragma once

#include "ProgramOnScreen.h"

// The player's own app.ini with the detail docs/playing.md recommends for a
// machine without a GPU: Low, as Options, Display, Detail stores it.
inline const ProgramOnScreen::HomeFile kLowDetail{
    "config/Velmora/app.ini", "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                              "<FILE type=\"PROJ\" author=\"Velmora\" version=\"1\" format=\"1\" engine=\"42\">\n"
                              "    <Tags>\n"
                              "        <Quality value=\"I32: 1\" />\n"
                              "        <HDRKind value=\"I32: 1\" />\n"
                              "    </Tags>\n"
                              "</FILE>\n"};
