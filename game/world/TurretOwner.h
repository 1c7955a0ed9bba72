#pragma once

#include <cstdint>

class GameEntity;

// What a turret asks of the ship it is mounted on.
class TurretOwner
{
public:
    // The ship's own entity: its place, its axes and its model's dummies.
    virtual const GameEntity* GetHullEntity() const = 0;
    virtual std::int32_t GetParty() const = 0;
    virtual bool IsPlayerShip() const = 0;

protected:
    ~TurretOwner() = default;
};
