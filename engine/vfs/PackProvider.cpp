#include "vfs/PackProvider.h"

#include "core/NameHash.h"

PackEntry* PackProvider::FindEntry(const String& path) const
{
    const auto found = packMap_.find(HashName64(path.CStr()));
    return found == packMap_.end() ? nullptr : found->second;
}

bool PackProvider::HasFolder(const String& path) const
{
    return directoryMap_.count(HashName64(path.CStr())) != 0;
}

bool PackProvider::GetFreeSpace(const String&, FreeSpace& space)
{
    space = FreeSpace();
    return false;
}
