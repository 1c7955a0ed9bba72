#pragma once

#include "vfs/FileSystemProvider.h"
#include "vfs/PackEntry.h"

#include <cstdint>
#include <map>

// "pack://": files inside pack archives, read-only. It carries the pack map
// (the winning entry per alias) and the pack directory map (the entries per
// folder), which the resource manager consults before any provider. Nothing
// registers packs yet, so both maps stay empty and no path is a pack entry.
class PackProvider : public FileSystemProvider
{
public:
    PackProvider() : FileSystemProvider("pack", "") {}

    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }

    // The entry whose alias is exactly path, or null.
    PackEntry* FindEntry(const String& path) const;
    bool IsFile(const String& path) override { return FindEntry(path) != nullptr; }
    // Whether any entry lies in the folder; path ends in '/'.
    bool HasFolder(const String& path) const;
    bool IsDirectory(const String& path) override { return HasFolder(path); }
    bool GetFreeSpace(const String& path, FreeSpace& space) override;

private:
    std::map<std::uint64_t, PackEntry*> packMap_;
    std::multimap<std::uint64_t, PackEntry*> directoryMap_;
};
