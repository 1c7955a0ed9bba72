#pragma once

#include <chrono>

// The time a play test program has, counted from its start: its CTest limit
// less what its end takes (the programs and X servers ended by their PIDs,
// the leak check at exit). Every wait of the play tests draws on it, so a
// slow run fails with its own message rather than being killed by the limit.
class PlayTimeBudget
{
public:
    // What the ends take at the most: a program ended by SIGTERM, then by
    // SIGKILL, its X server, and a wait cut short.
    static constexpr std::chrono::seconds kEnding{90};

    // The time wanted, or what is left of the budget when that is less.
    static std::chrono::milliseconds Left(std::chrono::milliseconds wanted);
};
