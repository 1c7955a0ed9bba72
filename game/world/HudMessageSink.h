#pragma once

#include <cstdint>

// Where the world's objects put their short on-screen messages (hangar
// doors, weak-area hits, salvage, points), and where the mission's actions
// put and take theirs. The game's HUD message list is the one the program
// uses; the world and the logic reach it only through this, as the list
// lives above them.
class HudMessageSink
{
public:
    // Colour 0 is the list's default colour; a duration of 0 or less keeps
    // the message until it is removed.
    virtual void Add(std::int32_t number, std::int32_t timerId, std::int32_t storageId, std::int32_t maximum,
                     std::uint32_t colour, float duration, bool flash) = 0;
    virtual bool Contains(std::int32_t number) const = 0;
    virtual void RemoveAll(std::int32_t number) = 0;
    // Every message.
    virtual void Clear() = 0;

protected:
    ~HudMessageSink() = default;
};
