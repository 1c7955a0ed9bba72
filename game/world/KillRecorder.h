#pragma once

#include <cstdint>

class SpaceObject;
struct ShipParams;

// What a kill made by a projectile credits to the player: the party that
// killed last (which the mission logic watches), the kill statistics and
// the points. Only the player's own shots count for the player: a wingman's
// or a carrier's kill is not the player's.
class KillRecorder
{
public:
    virtual void SetLastKillParty(std::int32_t party) = 0;
    virtual bool IsPlayersShot(const SpaceObject* shooter) const = 0;
    // A hostile ship killed by the player's shot.
    virtual void CountKill(const ShipParams& victim) = 0;
    virtual void AddPoints(std::int32_t points) = 0;

protected:
    ~KillRecorder() = default;
};
