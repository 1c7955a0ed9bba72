#pragma once

#include <cstdint>

// Presents purge the released textures at most this often. One schedule
// serves every device of the program; it starts at stamp 0, so the first
// present after the clock's first 15 seconds purges.
constexpr std::uint32_t kDAL_PeriodicPurgeInterval = 15000;

// True when now lies more than the interval after the stamp of the last
// purge, which then becomes now.
bool DAL_TakePeriodicPurge(std::uint32_t now);
