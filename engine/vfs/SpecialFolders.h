#pragma once

#include "core/String.h"

#include <cstdint>

// Indices of the special-folder table. Every folder ends with '/'.
enum SpecialFolder : std::int32_t
{
    SF_CURRENT = 0,          // the process's current folder: the root scheme
    SF_COMMON_APP_DATA = 1,  // XDG configuration folder + <app>: app.ini, console.ini
    SF_LOCAL_APP_DATA = 3,   // XDG data folder + <app>: the save scheme
    SF_TEMP = 4,             // temporary folder + <app>
    SF_CACHE = 5,            // XDG cache folder + <app>: downloads, not made here
    SF_DLC_DEFAULT = 6,      // entry 1 + "Dlc/"
    SF_DLC_USER = 7,         // entry 3 + "Dlc/"
    SF_DLC_ALL_USERS = 8,    // the same folder as entry 6
    SF_DLC_GAME = 9,         // entry 0 + "Dlc/"
    SF_COUNT = 10,
};

// Fills the table from the environment ($XDG_CONFIG_HOME, $XDG_DATA_HOME,
// $XDG_CACHE_HOME and $TMPDIR, with the XDG defaults under $HOME when a variable is unset or not
// absolute) and creates the configuration, default DLC and data folders
// with any missing parents. False when one of them cannot be created.
// Called on the main thread at start-up, before anything reads the table.
bool InitSpecialFolders();
// A copy of the entry; empty for an index outside the table.
String GetSpecialFolder(std::int32_t index);
// The application name of SystemInfo, or "UNNAMED" when it is empty.
String GetApplicationFolderName();
// Whether this user may change the game's own DLC folder (or create it, when
// it is missing): what membership of the administrators meant where the
// folder lay under the program files.
bool IsUserAdministrator();
