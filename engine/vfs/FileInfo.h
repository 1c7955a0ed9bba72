#pragma once

#include "core/String.h"

#include <cstdint>

// What a provider knows of a file system entry.
enum FileType : std::int32_t
{
    FT_FILE_NOT_FOUND = 0,
    FT_UNKNOWN = 1,
    FT_FILE = 2,
    FT_DIRECTORY = 3,
    FT_SYMBOLIC_LINK = 4,
};

// "FT_FILE" and so on; "FT_UNKNOWN" for a value outside the table.
const char* FileTypeName(std::int32_t type);

// Filled by GetFileInfo, FindFirst and FindNext. GetFileInfo gives the times
// in Unix seconds; a listing gives modificationTime as a count of 100 ns
// since 1601 (stored sort keys compare it in that unit) and leaves the other
// two times as the caller's record held them.
struct FileInfo
{
    std::uint64_t size = 0;
    std::int32_t type = FT_FILE_NOT_FOUND;
    std::uint64_t creationTime = 0;
    std::uint64_t modificationTime = 0;
    std::uint64_t accessTime = 0;
    String name;
};

// Tells one folder from another whatever path leads to it (on disk: the
// device and the node).
struct FolderIdentity
{
    std::uint64_t device = 0;
    std::uint64_t node = 0;

    bool operator<(const FolderIdentity& other) const
    {
        return device != other.device ? device < other.device : node < other.node;
    }
};

// Bytes of the volume that holds a path.
struct FreeSpace
{
    std::uint64_t totalBytes = 0;
    std::uint64_t freeBytes = 0;
    std::uint64_t availableBytes = 0;
    std::uint64_t usedBytes = 0;
};
