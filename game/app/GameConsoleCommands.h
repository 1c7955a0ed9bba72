#pragma once

#include "app/ConsoleEntry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Console;
class Game;

// The game's console entries: commands that tune the look and the sound at
// run time and trigger game functions by hand, and the "stats" and "hud"
// variables. Registered once at start-up, only when the console overlay is
// there. The commands reach the game, renderer, sound and online service
// through their process-wide instances.
class GameConsoleCommands
{
public:
    // Text arguments are cut to this many characters.
    static constexpr std::size_t kMaxWordLength = 63;
    // "EarnAch" refuses a longer range rather than flood the service's worker.
    static constexpr std::int64_t kMaxEarnedRange = 1000;
    // Seconds without an autosave after "TestSave".
    static constexpr float kTestSaveDelaySeconds = 60.0f;
    // How far ahead of the player's ship "TestPrt" puts its effect unless told.
    static constexpr float kTestEffectDistance = 10.0f;

    // A command, or an int variable of the game when variable is set.
    struct Entry
    {
        const char* name;
        const char* description;
        ConsoleCommand command;
        std::int32_t* variable;
    };

    // The entries in registration order.
    static std::vector<Entry> Entries(Game& game);
    // False when the console refused any entry.
    static bool Register(Console& console, Game& game);
};
