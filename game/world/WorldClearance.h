#pragma once

class EffectPool;
class FleetManager;
class Player;
class ShipRegistry;
class SpecialObjectPools;
class WorldObjects;

// Empties the 3D world around the player while the strategic map keeps its
// fleets: used on both ends of a hyperjump, so nothing of the place left
// behind shows at the place reached. The dead ships are deleted on the way.
class WorldClearance
{
public:
    WorldClearance(EffectPool& explosions, WorldObjects& world, SpecialObjectPools& specialObjects,
                   FleetManager& fleets, ShipRegistry& registry);

    // The game's own singletons.
    static WorldClearance FromInstances();

    // The player's ship is kept even when dead: the arrival still places it.
    void Run(Player& player) const;

private:
    EffectPool& explosions_;
    WorldObjects& world_;
    SpecialObjectPools& specialObjects_;
    FleetManager& fleets_;
    ShipRegistry& registry_;
};
