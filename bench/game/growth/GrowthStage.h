#pragma once

#include "SilentWorld.h"
#include "TempFolder.h"

#include "game/app/Game.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/Ship.h"

#include <cstdint>
#include <memory>
#include <vector>

// The game's world without a renderer, for the benchmarks of how costs grow
// with their input: a ship record without a model, a resource root of its
// own, and the surroundings ships are built against.
class GrowthStage
{
public:
    static constexpr std::int32_t kShipRecord = 1;

    GrowthStage();
    ~GrowthStage();
    GrowthStage(const GrowthStage&) = delete;
    GrowthStage& operator=(const GrowthStage&) = delete;

    const ShipSurroundings& Surroundings() const { return surroundings_; }
    EffectPools& Effects() { return effects_; }
    // Reads a game-state document in the chunk form, as a save or as a
    // mission file; GameStateDocument::ClearState empties the world again.
    void Read(const std::vector<std::uint8_t>& bytes, bool fullState);
    // The fleets build their saved ships from these bytes, as from the
    // save the game loaded last.
    void KeepAsSavedState(const std::vector<std::uint8_t>& bytes);
    // The player's ship enters the world with the fleets near the map's
    // origin, as a mission starts.
    void StartMission();

private:
    TempFolder folder_;
    SilentWorld sounds_;
    EffectPools effects_;
    EffectPool explosions_{effects_};
    ShipSurroundings surroundings_;
    Game game_;
    std::unique_ptr<Ship> playerShip_;
};
