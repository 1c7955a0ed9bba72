/*
 * Opens a file for the device layer by normalising a copy of the path and asking the resource
 * manager for a stream, which the caller then owns.
 */
#include "dal/DAL_OpenFile.h"

#include "core/OpenMode.h"
#include "core/Stream.h"
#include "core/String.h"
#include "vfs/DataFormat.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

std::unique_ptr<Stream> DAL_OpenFile(const char* path, std::uint32_t mode)
{
    if (path == nullptr || mode > 2)
        return nullptr;
    String normalized(path);
    Path::Normalize(normalized);
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    // Mode 2 gets the same read access as 0.
    const std::uint32_t access = mode == 1 ? OpenMode::kWrite : OpenMode::kRead;
    if (!GetResourceManager().Open(normalized, access, stream, format))
        return nullptr;
    return stream;
}
