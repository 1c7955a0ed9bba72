#pragma once

// The pictures the QUAD records of the main parameter file name: the HUD
// atlas "Textures/HUD/hud.dds" and the menu atlas
// "Textures/Interface/menu.dds" (512 x 512, 64-texel cells), the plain
// "Textures/HUD/white.dds", the menu background
// "Textures/Interface/background.dds" and the transmission portraits
// "Textures/HUD/portraits.dds" (commander left, wingman right).

class DemoSetFolder;

class ParameterArtWriter
{
public:
    static constexpr const char* kHudAtlas = "Textures/HUD/hud.dds";
    static constexpr const char* kMenuAtlas = "Textures/Interface/menu.dds";
    static constexpr const char* kWhite = "Textures/HUD/white.dds";
    static constexpr const char* kBackground = "Textures/Interface/background.dds";
    static constexpr const char* kPortraits = "Textures/HUD/portraits.dds";

    static bool Write(const DemoSetFolder& folder);
};
