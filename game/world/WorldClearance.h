#pragma once

class EffectPool;
class FleetManager;
class SpecialObjectPools;
class WorldObjects;

// Empties the 3D world around the player while the strategic map keeps its
// fleets: used on both ends of a hyperjump, so nothing of the place left
// behind shows at the place reached.
class WorldClearance
{
public:
    WorldClearance(EffectPool& explosions, WorldObjects& world, SpecialObjectPools& specialObjects,
                   FleetManager& fleets);

    // The game's own singletons.
    static WorldClearance FromInstances();

    void Run() const;

private:
    EffectPool& explosions_;
    WorldObjects& world_;
    SpecialObjectPools& specialObjects_;
    FleetManager& fleets_;
};
