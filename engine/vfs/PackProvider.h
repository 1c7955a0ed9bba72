#pragma once

#include "vfs/ArchiveCache.h"
#include "vfs/FileSystemProvider.h"
#include "vfs/PackEntry.h"

#include <cstdint>
#include <map>
#include <vector>

// "pack://": files inside pack archives, read-only. It carries the pack map
// (the winning entry per alias) and the pack directory map (the entries per
// folder), which the resource manager consults before any provider, and the
// cache of archives preloaded into memory. The maps are changed and read
// under the resource manager's registry lock; the cache locks itself.
class PackProvider : public FileSystemProvider
{
public:
    PackProvider() : FileSystemProvider("pack", "") {}

    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    bool CanFind() const override { return true; }

    // The entry whose alias is the path in any letter case, with '\' or '/'
    // between its folders; null when there is none.
    PackEntry* FindEntry(const String& path) const;
    bool IsFile(const String& path) override { return FindEntry(path) != nullptr; }
    // Whether any entry lies in the folder, named in any letter case; path
    // ends in '/'.
    bool HasFolder(const String& path) const;
    bool IsDirectory(const String& path) override { return HasFolder(path); }
    bool CreateDirectory(const String&) override { return false; }
    bool GetFreeSpace(const String& path, FreeSpace& space) override;
    // The entries of the folder; each name is the entry's full alias.
    std::unique_ptr<FindCursor> FindFirst(const String& path, FileInfo& info) override;
    bool FindNext(FindCursor* cursor, FileInfo& info) override;
    // A byte range of an archive, from its preloaded bytes when there are
    // any, inflated when compressed. Only pack entry requests open.
    std::unique_ptr<Stream> OpenStream(const OpenRequest& request, std::uint32_t mode) override;

    // An entry of a higher or equal priority replaces the entry of the same
    // alias; the later one wins ties.
    void Merge(PackEntry* entry);
    void Merge(const std::vector<PackEntry*>& entries);
    // Takes the alias's entry out of both maps, whichever entry it is.
    void Forget(const PackEntry& entry);
    void ClearMaps();

    ArchiveCache& Archives() { return archives_; }
    const ArchiveCache& Archives() const { return archives_; }

private:
    void EraseFromFolder(std::uint64_t folderKey, const String& alias);

    std::map<std::uint64_t, PackEntry*> packMap_;
    std::multimap<std::uint64_t, PackEntry*> directoryMap_;
    ArchiveCache archives_;
};
