#pragma once

#include "DemoSetFolder.h"

// The set's particle effects (".prt" under "Particles/"): every effect the
// records, the missions and the game name, each one emitter of billboard
// sprites, and the sprites they draw under "Textures/Particles/".
class ParticleEffectsWriter
{
public:
    // The file layout version written.
    static constexpr unsigned kMinorVersion = 5;

    static bool Write(const DemoSetFolder& folder);
};
