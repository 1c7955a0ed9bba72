#pragma once

#include "core/Vector4.h"

#include <cstdint>

class RuntimeRandom;
class Ship;
class WorldObjects;

// The menus' background scene: its ships fly past the camera and come round
// again, and the ships caught about the scene's far point are worn down so
// the battle there goes on. Each call looks at the next ship of the scene:
// one past z 150 (a capital ship of class 2 past z 1200) is put back, an
// ordinary ship at random near the start, a capital ship 1300 units back.
// Every 0.2 s the nearest unclassed ship of party 1 within 200 units of
// (0, 0, 500) takes 1000 damage.
class MenuFlyby
{
public:
    // Parties 1 and 3.
    static constexpr std::uint32_t kShownParties = 10;
    static constexpr float kRecycleZ = 150.0f;
    static constexpr std::int32_t kCapitalClass = 2;
    static constexpr float kCapitalRecycleZ = 1200.0f;
    static constexpr float kCapitalStepBack = 1300.0f;
    static constexpr float kDamageSeconds = 0.2f;
    // Party 1.
    static constexpr std::uint32_t kDamagedParties = 2;
    static constexpr Vector4 kDamagePoint = {0.0f, 0.0f, 500.0f, 0.0f};
    static constexpr float kDamageReach = 200.0f;
    static constexpr float kDamage = 1000.0f;

    void Update(float seconds, WorldObjects& world, RuntimeRandom& random);
    // The scene's ships went with the world.
    void Reset();

private:
    static void PutBack(Ship& ship, RuntimeRandom& random);

    // Compared only, never followed: it may have gone since.
    const Ship* shown_ = nullptr;
    float damageTimer_ = kDamageSeconds;
};
