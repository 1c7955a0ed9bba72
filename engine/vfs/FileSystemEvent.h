#pragma once

#include "core/String.h"

#include <cstdint>

// What the resource manager tells its event handlers. Kind 2 is reserved:
// listeners may know it, nothing sends it.
enum FileSystemEventKind : std::int32_t
{
    FSE_DLC_PACK_LOADED = 1, // path: the manifest just registered
    FSE_DLC_SCANNED = 3,     // the DLC folder held at least one file; no path
};

struct FileSystemEvent
{
    std::int32_t kind = 0;
    String path;
};

struct FileSystemEventHandler
{
    void* userData = nullptr;
    void (*function)(void* userData, const FileSystemEvent* event) = nullptr;
};
