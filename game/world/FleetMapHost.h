#pragma once

#include "core/Vector4.h"

#include <cstdint>

class WorldObjects;

// What the fleets' map step needs of the game around them: where the
// player stands on the map and how far their scanner reaches, the player's
// points (the home defence takes some) and the world a fleet's ships fly
// into when it arrives near the player.
class FleetMapHost
{
public:
    virtual Vector4 GetPlayerMapPosition() const = 0;
    virtual float GetPlayerScannerRange() const = 0;
    virtual void AddPlayerPoints(std::int32_t points) = 0;
    virtual WorldObjects& GetWorld() = 0;

protected:
    ~FleetMapHost() = default;
};
