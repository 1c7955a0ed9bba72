#pragma once

#include <cstdint>

class Missile;
class SpaceObject;
struct FlareCannonParams;

// A ship's flare cannon: one flare against each homing missile that warns
// the ship, while its flares last.
class FlareLauncher
{
public:
    // The record's "maxshots" flares; none without a record. The ship
    // must outlive the launcher.
    void Init(const FlareCannonParams* params, SpaceObject* ship);
    // Launches a flare of the world's pool from the ship, decoying the
    // missile, with the launcher's sound.
    void OnIncomingMissile(Missile& missile);

    std::int32_t GetFlaresLeft() const { return flaresLeft_; }
    const FlareCannonParams* GetParams() const { return params_; }

private:
    const FlareCannonParams* params_ = nullptr;
    SpaceObject* ship_ = nullptr;
    std::int32_t flaresLeft_ = 0;
};
