#pragma once

#include "game/app/Game.h"
#include "game/logic/LogicTimers.h"
#include "game/world/GameEntity.h"
#include "game/world/Ship.h"
#include "game/world/WorldObjects.h"

#include <ostream>
#include <vector>

// What a flight moves on: every ship's place, shield and hull, the
// mission's timers and the game clock. Two snapshots are equal only when
// none of it moved.
struct WorldSnapshot
{
    std::vector<float> values;

    static WorldSnapshot Take(const Game& game)
    {
        WorldSnapshot snapshot;
        for (const Ship* ship : WorldObjects::Instance().GetShips())
        {
            const Vector4& position = ship->GetEntity()->position;
            snapshot.values.insert(snapshot.values.end(), {position.x, position.y, position.z, ship->GetShieldPower(),
                                                           ship->GetHitPointFraction()});
        }
        for (const LogicTimer& timer : LogicTimers::Instance().GetTimers())
            snapshot.values.push_back(timer.value);
        snapshot.values.push_back(static_cast<float>(game.gameClock));
        return snapshot;
    }

    bool operator==(const WorldSnapshot&) const = default;

    friend void PrintTo(const WorldSnapshot& snapshot, std::ostream* out)
    {
        for (const float value : snapshot.values)
            *out << value << ' ';
    }
};
