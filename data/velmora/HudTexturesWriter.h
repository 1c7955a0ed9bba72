#pragma once

#include "DemoSetFolder.h"

// The flight screen's pictures: the HUD atlas "Textures/HUD/hud.dds" in
// the eight-by-eight cells the HUD quads of the parameter records name,
// the plain "Textures/HUD/white.dds" stretched under panels and flashes,
// the speakers' portraits "Textures/HUD/portraits.dds" (commander left,
// wingman right) and the transmission frame "Textures/transmission.dds".
class HudTexturesWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
