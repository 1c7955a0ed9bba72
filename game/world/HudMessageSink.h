#pragma once

#include <cstdint>

// Where the world's objects put their short on-screen messages (hangar
// doors, weak-area hits, salvage, points). The game's HUD message list is
// the one the program uses; the world reaches it only through this, as the
// list lives above the world.
class HudMessageSink
{
public:
    // Colour 0 is the list's default colour; a duration of 0 or less keeps
    // the message until it is removed.
    virtual void Add(std::int32_t number, std::int32_t timerId, std::int32_t storageId, std::int32_t maximum,
                     std::uint32_t colour, float duration, bool flash) = 0;
    virtual bool Contains(std::int32_t number) const = 0;
    virtual void RemoveAll(std::int32_t number) = 0;

protected:
    ~HudMessageSink() = default;
};
