#pragma once

#include "core/Vector4.h"

#include <cstdint>

// What a pickup asks of the ship that collects it: the player's ship.
class PickupCollector
{
public:
    static constexpr std::int32_t kSalvageStorage = 0;

    virtual Vector4 GetCollectorPosition() const = 0;
    // Pickups at this distance or nearer are collected.
    virtual float GetPickupRange() const = 0;
    virtual void AddStorage(std::int32_t kind) = 0;
    virtual void RefillAmmunition() = 0;

protected:
    ~PickupCollector() = default;
};
