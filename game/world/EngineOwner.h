#pragma once

class GameEntity;

// The rates a ship turned at in its last flight step, radians per second.
struct TurnRates
{
    float turn = 0.0f;
    float pitch = 0.0f;
};

// What a ship's engines ask of the ship that carries them.
class EngineOwner
{
public:
    virtual TurnRates GetTurnRates() const = 0;
    // The player's side hears its engine through the engine-sound mixer, not
    // through the engines' own loops.
    virtual bool IsPlayerSide() const = 0;
    // Leaves the ship's drop item at the entity.
    virtual void DropItem(const GameEntity& at) = 0;

protected:
    ~EngineOwner() = default;
};
