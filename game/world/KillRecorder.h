#pragma once

#include <cstdint>

struct ShipParams;

// What a kill made by a projectile credits to the player: the party that
// killed last (which the mission logic watches), the kill statistics and
// the points.
class KillRecorder
{
public:
    virtual void SetLastKillParty(std::int32_t party) = 0;
    // A hostile ship killed by the player's side.
    virtual void CountKill(const ShipParams& victim) = 0;
    virtual void AddPoints(std::int32_t points) = 0;

protected:
    ~KillRecorder() = default;
};
