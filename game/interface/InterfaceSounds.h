#pragma once

#include <cstdint>

// The sounds the interface plays itself: its clicks and its screens'
// slides, by sound ID. The game's sound manager is the one.
class InterfaceSounds
{
public:
    virtual void PlaySound(std::int32_t soundId) = 0;

protected:
    ~InterfaceSounds() = default;
};
