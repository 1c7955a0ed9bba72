/*
 * Maps a file type to its name by table index, so table and enum must keep the same order.
 */
#include "vfs/FileInfo.h"

const char* FileTypeName(std::int32_t type)
{
    static const char* const kNames[] = {"FT_FILE_NOT_FOUND", "FT_UNKNOWN", "FT_FILE", "FT_DIRECTORY",
                                         "FT_SYMBOLIC_LINK"};
    return type >= 0 && type < 5 ? kNames[type] : kNames[FT_UNKNOWN];
}
