#pragma once

#include "core/String.h"

#include <cstdint>

// Kinds of change a directory watcher reports.
enum ChangeType : std::uint8_t
{
    CT_UNKNOWN = 0,
    CT_CREATED = 1,
    CT_DELETED = 2,
    CT_CHANGED = 3,
    CT_RENAMED = 4,
    // Only for DirectoryWatcher::Update: every kind at once.
    CT_ALL = 5,
};

// Names are relative to the watched folder, lower case with '/' separators.
struct ChangeRecord
{
    std::uint8_t kind = CT_UNKNOWN;
    String name;
};

struct RenameRecord
{
    String oldName;
    String newName;
};
