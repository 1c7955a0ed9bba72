#pragma once

#include "game/app/flight/FlightCommands.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include "support/RecordingPlayerHost.h"
#include "support/ShipScene.h"

#include <vector>

// The player at the controls of a world of ship-scene ships, with the
// flight commands at hand; parties 0 and 2 are at war.
class FlightScene : public ShipScene
{
protected:
    void SetUp() override
    {
        ShipScene::SetUp();
        relations.SetRelation(0, 2, PartyRelations::kHostile);
        player.Setup();
    }

    void TearDown() override
    {
        player.Release();
        objects.Reset();
        LeaveFlight();
        ShipScene::TearDown();
    }

    // Runs once the player and the world have let go of the ships, before
    // the ship scene's records and models go.
    virtual void LeaveFlight() {}

    // The ship becomes the player's in free flight, the others join the
    // world's lists after it.
    Ship& TakeOff(Ship& ship, const std::vector<Ship*>& others)
    {
        ship.SetAiState(Player::kFreeFlightState);
        objects.StartMission(ship);
        for (Ship* other : others)
            objects.AddToWorld(other, false);
        objects.RebuildLists();
        player.TakeShip(ship);
        return ship;
    }

    RecordingPlayerHost host;
    WorldObjects objects;
    PartyRelations relations;
    Player player{host, objects};
    bool nearestTarget = false;
    bool nextMissionTarget = false;
    bool cockpitLock = false;
    FlightCommands commands{player, objects, relations, {nearestTarget, nextMissionTarget, cockpitLock}};
};
