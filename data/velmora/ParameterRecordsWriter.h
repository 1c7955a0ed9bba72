#pragma once

// Writes "Parameters/Parameters1.bml": every record kind the game reads, for
// the player's and the raiders' fighters, a carrier with a hangar, a
// gunship, their weapons, projectiles, engines, shields and scanners, the
// explosions and effect caches, pickups and debris, the HUD quads the game
// names and the models to preload.

class DemoSetFolder;

class ParameterRecordsWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
};
