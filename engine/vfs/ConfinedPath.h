#pragma once

#include "core/String.h"

// Paths of every scheme but "system" come from data files, the console and
// the network: the part after the scheme must stay inside the provider's
// root folder.
namespace ConfinedPath
{
    // False when the text after the last "://" (the whole path when it has
    // none) is absolute ('/', '\' or a drive letter in front) or has a ".."
    // component, with either separator.
    bool StaysInsideRoot(const String& path);
}
