/*
 * Builds looping effect entities and owns them until Clear or its own destruction.
 */
#include "game/app/ConsoleEffects.h"

#include "game/world/GameEntity.h"

// Defined here, where GameEntity is complete, as unique_ptr needs that to destroy one.
ConsoleEffects::ConsoleEffects() = default;

ConsoleEffects::~ConsoleEffects() = default;

GameEntity& ConsoleEffects::Place(const char* file, const Vector4& position, const Vector4& forward,
                                  const Vector4& up, float distance)
{
    auto effect = std::make_unique<GameEntity>();
    effect->Init(position, 0.0f, 0.0f, 1.0f, nullptr, file, false, false);
    effect->forward = forward;
    effect->up = up;
    // The direction must be set before this move, and the matrix updated after it.
    effect->MoveForward(distance);
    effect->SetEffectLooping(true);
    effect->UpdateWorldMatrix();
    effect->Show();
    effects_.push_back(std::move(effect));
    return *effects_.back();
}

void ConsoleEffects::Clear()
{
    effects_.clear();
}
