#pragma once

#include "DemoSetFolder.h"

// The textures of the set's models: hull plating of each ship, metal,
// wrecks, crates and the glowing shot under "Textures/Ships/", rock, the
// starry sky, the sun and the planets under "Textures/Planets/".
class ModelTexturesWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
