#pragma once

#include "DemoSetFolder.h"

// The renderer's lens-flare sheet, "Textures/Sky/DefaultFlare.dds": soft
// light on black in the cells the game's sun flares cut from it. Flares are
// added to the frame, so black adds nothing; without the file the device's
// white stand-in texture would draw every flare as a flat square.
class SunFlareTextureWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
