#pragma once

#include <cstdint>

class Pack;
struct PackEntry;

// What a registered pack tells its delegate about its entries.
struct PackEvent
{
    static constexpr std::int32_t kEntryAdded = 1;
    static constexpr std::int32_t kEntryRemoved = 2;

    std::int32_t kind = 0;
    Pack* pack = nullptr;
    PackEntry* entry = nullptr;
};

// The one listener a pack has: function(userData, event).
struct PackDelegate
{
    void* userData = nullptr;
    void (*function)(void* userData, const PackEvent* event) = nullptr;
};
