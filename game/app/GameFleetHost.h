#pragma once

#include "game/world/FleetMapHost.h"

class Player;

// The fleets' way to the game: the player's map position, scanner and
// points, and the mission's world. Without a player the fleets see one at
// the map origin with the default scanner and nobody loses points.
class GameFleetHost : public FleetMapHost
{
public:
    // Both outlive the host.
    GameFleetHost(Player* player, WorldObjects& world);

    Vector4 GetPlayerMapPosition() const override;
    float GetPlayerScannerRange() const override;
    void AddPlayerPoints(std::int32_t points) override;
    WorldObjects& GetWorld() override { return world_; }

private:
    Player* player_;
    WorldObjects& world_;
};
