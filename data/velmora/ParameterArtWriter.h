#pragma once

// The menu pictures the QUAD records of the main parameter file name: the
// menu atlas "Textures/Interface/menu.dds" (512 x 512, 64-texel cells) and
// the menu background "Textures/Interface/background.dds". The HUD's
// pictures are HudTexturesWriter's.

class DemoSetFolder;

class ParameterArtWriter
{
public:
    static constexpr const char* kMenuAtlas = "Textures/Interface/menu.dds";
    static constexpr const char* kBackground = "Textures/Interface/background.dds";

    static bool Write(const DemoSetFolder& folder);
};
