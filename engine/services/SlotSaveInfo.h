#pragma once

#include "core/String.h"
#include "core/WString.h"

// Describes a save for the storage's own listing; the icon source, when
// given, is copied beside the slot.
struct SlotSaveInfo
{
    WString title;
    WString subtitle;
    WString description;
    String iconSourcePath;
};
