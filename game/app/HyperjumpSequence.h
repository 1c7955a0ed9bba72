#pragma once

#include "game/world/WorldClearance.h"

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class Fleet;
class FleetManager;
class Player;
class SolarSystem;
class WorldObjects;

// Carries the player's jumped ship from the jump to the arrival, one step a
// frame: the world is cleared once the ship is far out, the fleets waiting
// at the target are loaded, the map position travels there, their ships
// come in one per frame, and the ship arrives in the rebuilt world. The
// fleets stand still meanwhile. Main thread only.
class HyperjumpSequence
{
public:
    // Beyond this distance from the origin the jumped ship leaves the world.
    static constexpr float kLeaveDistance = 800.0f;
    // Where the ship is placed behind the origin while it travels, and where
    // it arrives.
    static constexpr float kTravelOffset = -3000.0f;
    static constexpr float kArrivalOffset = -350.0f;
    // Map units a second of the travel on the strategic map.
    static constexpr float kMapSpeed = 20.0f;
    static constexpr float kArrivedDistance = 1.0f;

    enum Step : std::int32_t
    {
        kStart = 0,
        kFlyingOut = 1,
        kLeaving = 2,
        kLoadingFleets = 3,
        kTravelling = 4,
        kSpawning = 5,
        kArriving = 6
    };

    // What the game does on arrival: shipAlive first, just before the world
    // is rebuilt (the saves and chapter change); arrived last.
    struct ArrivalHandlers
    {
        std::function<void()> shipAlive;
        std::function<void()> arrived;
    };

    HyperjumpSequence(Player& player, WorldObjects& world, FleetManager& fleets, SolarSystem& solarSystem,
                      WorldClearance clearance);

    // One step; the player's ship must be jumped.
    void Update(float frameTime, const ArrivalHandlers& handlers);

    std::int32_t GetStep() const { return step_; }
    const std::vector<Fleet*>& GetArrivals() const { return arrivals_; }

private:
    void Leave();
    void LoadArrivingFleets();
    void Travel(float frameTime);
    void SpawnArrivals();
    void Arrive(const ArrivalHandlers& handlers);
    // The ship hides again in the cockpit view once the world showed all.
    void ShowWorld();
    Vector4 ShipBehindOrigin(float offset) const;

    Player& player_;
    WorldObjects& world_;
    FleetManager& fleets_;
    SolarSystem& solarSystem_;
    WorldClearance clearance_;
    std::int32_t step_ = kStart;
    // The fleets brought in at the target; the manager owns them.
    std::vector<Fleet*> arrivals_;
    std::size_t arrivalIndex_ = 0;
};
