#pragma once

#include "core/String.h"
#include "core/WString.h"

// A downloadable-content pack found damaged, waiting to be reported.
struct DamagedContentEntry
{
    String packName;
    // Empty when the pack did not say what it is called.
    WString displayName;
};
