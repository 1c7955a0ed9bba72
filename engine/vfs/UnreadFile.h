#pragma once

#include "core/String.h"

#include <string>

// A file the game could not read, kept for telling the player: the file as
// it was asked for, the manifest of the pack whose copy was refused (empty
// for the game's own file) and the line that named it.
struct UnreadFile
{
    String file;
    String pack;
    std::string line;
};
