#pragma once

#include <string>

class GameOptions;

// A profile that could not be read: moved aside, whole, beside itself
// before a new one can be written over it, and named on stderr (and so in
// the log) with why it was refused; the player plays on with the defaults.
// Where it cannot be moved it stays as it is, and no profile is saved while
// the game runs. Main thread, while no save slot job runs.
namespace DamagedProfile
{
// The file's name on the disk as it is kept now.
std::string Keep(const std::string& fault, GameOptions& options);
} // namespace DamagedProfile
