/*
 * Runs the player's hyperjump as a state machine that handles one step per call of Update. Leave
 * moves the ship far behind the origin and restarts the world around it, Travel moves the map
 * position, and Arrive puts the ship back near the origin at the target. LoadArrivingFleets fills
 * the list that SpawnArrivals then walks with arrivalIndex_, so the steps rely on running in this
 * order.
 */
#include "game/app/HyperjumpSequence.h"

#include "game/world/ChaseCamera.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/GameEntity.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/SolarSystem.h"
#include "game/world/WorldObjects.h"

#include "core/VectorMath.h"

#include <cmath>

HyperjumpSequence::HyperjumpSequence(Player& player, WorldObjects& world, FleetManager& fleets,
                                     SolarSystem& solarSystem, WorldClearance clearance)
    : player_(player), world_(world), fleets_(fleets), solarSystem_(solarSystem), clearance_(clearance)
{
}

void HyperjumpSequence::Update(float frameTime, const ArrivalHandlers& handlers)
{
    // Comes before the ship check, so the fleets are held on calls without a ship too.
    fleets_.SkipNextUpdate(true);
    Ship* ship = player_.GetShip();
    if (ship == nullptr)
        return;
    switch (step_)
    {
    case kFlyingOut:
    {
        const Vector4 position = ship->GetEntity()->position;
        if (std::sqrt(Dot3(position, position)) > kLeaveDistance)
            step_ = kLeaving;
        break;
    }
    case kLeaving:
        Leave();
        step_ = kLoadingFleets;
        break;
    case kLoadingFleets:
        LoadArrivingFleets();
        step_ = kTravelling;
        break;
    case kTravelling:
        Travel(frameTime);
        break;
    case kSpawning:
        SpawnArrivals();
        break;
    case kArriving:
        Arrive(handlers);
        // Set after Arrive returns, so its handlers still read kArriving from GetStep.
        step_ = kFlyingOut;
        break;
    default:
        // kStart lands here, so the very first call only moves on to kFlyingOut; after an arrival
        // the sequence goes back to kFlyingOut directly.
        step_ = kFlyingOut;
        break;
    }
}

void HyperjumpSequence::Leave()
{
    Ship& ship = *player_.GetShip();
    clearance_.Run(player_);
    ship.SetImmune(false);
    // The two shifts have opposite signs and must stay on either side of SetPosition: the first
    // works with the old position, the second with the new one.
    player_.ShiftCameraPath(ship, -1.0f);
    ship.SetPosition(ShipBehindOrigin(kTravelOffset));
    player_.ShiftCameraPath(ship, 1.0f);
    world_.StartMission(ship, true, player_.GetMapPosition().position);
    ShowWorld();
}

void HyperjumpSequence::LoadArrivingFleets()
{
    arrivals_.clear();
    arrivalIndex_ = 0;
    const Vector4 target = player_.GetJumpTarget();
    for (const std::unique_ptr<Fleet>& fleet : fleets_.GetFleets())
    {
        if (FleetManager::MapDistance(fleet->GetPosition(), target) < FleetManager::kEnterWorldDistance)
            arrivals_.push_back(fleet.get());
    }
    fleets_.LoadShipsOf(arrivals_, true);
}

void HyperjumpSequence::Travel(float frameTime)
{
    const Vector4 target = player_.GetJumpTarget();
    Vector4 position = player_.GetMapPosition().position;
    const Vector4 difference = Vector4Difference(target, position);
    const float distance = std::sqrt(Dot3(difference, difference));
    // Guards the division when the position is already the target. With 5 units left and a frame
    // of 0.05 seconds the move is 20 * 0.05 = 1 unit.
    if (distance > 0.0f)
        position = Vector4Sum(position, Vector4Scaled(difference, frameTime * kMapSpeed / distance));
    player_.SetMapPosition(position);
    if (FleetManager::MapDistance(position, target) > kArrivedDistance)
        solarSystem_.UpdatePlanetScales();
    else
        step_ = kSpawning;
}

void HyperjumpSequence::SpawnArrivals()
{
    // The end is noticed one call after the last fleet came in, so two fleets take at least three
    // calls.
    if (arrivalIndex_ >= arrivals_.size())
    {
        step_ = kArriving;
        return;
    }
    Fleet& fleet = *arrivals_[arrivalIndex_];
    // Its ship models are still loading: the next frame tries again.
    if (!fleet.SpawnNextShip())
        return;
    fleet.DockHangarShips();
    ++arrivalIndex_;
}

void HyperjumpSequence::Arrive(const ArrivalHandlers& handlers)
{
    Ship& ship = *player_.GetShip();
    player_.SetMapPosition(player_.GetJumpTarget());
    player_.EndHyperjumpEffects();
    clearance_.Run(player_);
    ship.SetPosition(ShipBehindOrigin(kArrivalOffset));
    player_.ResetCameraPath();
    ship.EndHyperjump();
    if (ship.IsAlive() && handlers.shipAlive)
        handlers.shipAlive();
    world_.StartMission(ship, false, player_.GetMapPosition().position);
    ShowWorld();
    solarSystem_.UpdateSunLight();
    solarSystem_.UpdatePlanetScales();
    solarSystem_.PlaceLights();
    // Emptied before the last handler runs, which therefore finds no arrivals.
    arrivals_.clear();
    arrivalIndex_ = 0;
    if (handlers.arrived)
        handlers.arrived();
}

void HyperjumpSequence::ShowWorld()
{
    world_.ShowAll();
    if (player_.GetViewMode() == ChaseCamera::kCockpit)
        player_.GetShip()->Hide();
}

Vector4 HyperjumpSequence::ShipBehindOrigin(float offset) const
{
    // The offsets are negative, which puts the ship behind: forward (0, 0, 1) with -350 gives (0,
    // 0, -350).
    Vector4 position = Vector4Scaled(Normalize3(player_.GetShipForward()), offset);
    position.w = 1.0f;
    return position;
}
