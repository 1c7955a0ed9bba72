/*
 * Gives fuzz inputs a path on disk. Both functions reach one process-wide folder through Folder(),
 * so whichever runs first makes it and points the resource manager's root at it.
 */
#include "SandboxFiles.h"

#include "TempFolder.h"

#include "vfs/ResourceManager.h"

#include <string>
#include <vector>

namespace
{
const TempFolder& Folder()
{
    static const TempFolder folder;
    static const bool rooted = GetResourceManager().SetRootFolder(String((folder.PathOf("")).c_str()));
    (void)rooted;
    return folder;
}
} // namespace

String WriteSandboxFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    Folder().Write(name, std::vector<std::uint8_t>(data, data + size));
    return SandboxPath(name);
}

String SandboxPath(const char* name)
{
    return String(("system://" + Folder().PathOf(name)).c_str());
}
