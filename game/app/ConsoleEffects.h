#pragma once

#include "core/Vector4.h"

#include <cstddef>
#include <memory>
#include <vector>

class GameEntity;

// The particle effects placed by hand from the console to look at them in
// flight: each loops where it was put until the game shuts down.
class ConsoleEffects
{
public:
    ConsoleEffects();
    ~ConsoleEffects();
    ConsoleEffects(const ConsoleEffects&) = delete;
    ConsoleEffects& operator=(const ConsoleEffects&) = delete;

    // The effect file, looping and shown, distance ahead of position along
    // forward and turned like forward and up.
    GameEntity& Place(const char* file, const Vector4& position, const Vector4& forward, const Vector4& up,
                      float distance);
    void Clear();
    std::size_t GetCount() const { return effects_.size(); }

private:
    std::vector<std::unique_ptr<GameEntity>> effects_;
};
