/*
 * Finds, lists and opens the files of merged packs. Merge keeps two maps in step: one from alias
 * key to the entry that wins for that alias, and one from folder key to the winning entries in
 * that folder. Lookups and folder listings are answered from these maps, while OpenStream works
 * from the byte range in its request and adds an inflating stream for compressed data. The maps
 * hold plain pointers, so an entry has to be forgotten before it is freed.
 */
#include "vfs/PackProvider.h"

#include "vfs/ConfinedPath.h"
#include "vfs/DiskFileSystem.h"
#include "vfs/InflateStream.h"
#include "vfs/SeekableInflateStream.h"
#include "vfs/SubrangeStream.h"

#include "core/NameHash.h"

namespace
{
    using FolderRange = std::multimap<std::uint64_t, PackEntry*>::const_iterator;

    // Walks one folder's part of directoryMap_ by iterator. Merging new aliases leaves it valid,
    // but erasing the entry it stands on does not, so the maps should not lose entries during a
    // listing.
    class PackFindCursor : public FindCursor
    {
    public:
        PackFindCursor(FolderRange first, FolderRange end) : next(first), end(end) {}

        // Fills the record from the next entry; false past the last one.
        bool Produce(FileInfo& info)
        {
            if (next == end)
                return false;
            const PackEntry& entry = *next->second;
            ++next;
            info.name = entry.alias;
            info.type = FT_FILE;
            info.size = entry.size;
            info.modificationTime = 0;
            return true;
        }

    private:
        FolderRange next;
        FolderRange end;
    };

    // Wraps the range in a stream that inflates it. The range passes to that stream once Open has
    // succeeded; until then this function still owns it and frees it on failure.
    std::unique_ptr<Stream> Inflating(std::unique_ptr<EventStream> range, const OpenRequest& request)
    {
        if (request.randomAccess)
        {
            auto inflate = std::make_unique<SeekableInflateStream>();
            if (!inflate || !inflate->Open(range.get(), SeekableInflateStream::kDecompress, request.originalSize,
                                           request.seekTableSize, true))
                return nullptr;
            range.release();
            // A table that promises more than the manifest's size would
            // have readers take memory for bytes nobody declared.
            if (inflate->Size() != request.originalSize)
                return nullptr;
            inflate->SetDamageHandler(request.onDamage);
            return inflate;
        }
        auto inflate = std::make_unique<InflateStream>();
        if (!inflate || !inflate->Open(range.get(), InflateStream::kDecompress, request.originalSize, true))
            return nullptr;
        range.release();
        inflate->SetDamageHandler(request.onDamage);
        return inflate;
    }
}

PackEntry* PackProvider::FindEntry(const String& path) const
{
    // Keys hash up to the first NUL: "alias\0junk" is not that alias.
    if (!ConfinedPath::IsPrintable(path))
        return nullptr;
    const auto found = packMap_.find(PackEntry::KeyOf(path));
    return found == packMap_.end() ? nullptr : found->second;
}

bool PackProvider::HasFolder(const String& path) const
{
    return ConfinedPath::IsPrintable(path) && directoryMap_.count(PackEntry::KeyOf(path)) != 0;
}

bool PackProvider::GetFreeSpace(const String&, FreeSpace& space)
{
    space = FreeSpace();
    return false;
}

// The first record is filled in here and FindNext continues with the second. An unknown folder
// gives null, just like an empty one, since folders exist here only through their entries.
std::unique_ptr<FindCursor> PackProvider::FindFirst(const String& path, FileInfo& info)
{
    const auto range = directoryMap_.equal_range(PackEntry::KeyOf(path));
    if (range.first == range.second)
        return nullptr;
    auto cursor = std::make_unique<PackFindCursor>(range.first, range.second);
    if (!cursor || !cursor->Produce(info))
        return nullptr;
    return cursor;
}

bool PackProvider::FindNext(FindCursor* cursor, FileInfo& info)
{
    // A null cursor, or one of another file system, becomes null here and ends the listing.
    auto* packCursor = dynamic_cast<PackFindCursor*>(cursor);
    return packCursor && packCursor->Produce(info);
}

std::unique_ptr<Stream> PackProvider::OpenStream(const OpenRequest& request, std::uint32_t mode)
{
    // Bytes are reached by archive path and offset, so a request for a whole file has no meaning
    // here.
    if (request.offset == OpenRequest::kWholeFile || request.path.IsEmpty())
        return nullptr;
    const char* path = request.path.CStr();
    // The open archives are tried first, under the path exactly as the request spells it; the disk
    // is the fallback.
    std::unique_ptr<EventStream> range =
        archives_.OpenRange(HashName64(path), path, mode, request.offset, request.size);
    if (!range)
    {
        // Manifests name archives in lower case; the file may not be.
        const String native = DiskFileSystem::ToNativePath(request.path);
        auto onDisk = std::make_unique<SubrangeStream>();
        if (!onDisk || !onDisk->Open(native.CStr(), mode, request.offset, request.size))
            return nullptr;
        range = std::move(onDisk);
    }
    if (request.compression == PackEntry::kCompress)
        return Inflating(std::move(range), request);
    return range;
}

// At equal priority the later entry wins. With priorities 5, 5 and 3 for one alias, the second
// replaces the first and the third is ignored.
void PackProvider::Merge(PackEntry* entry)
{
    auto [slot, inserted] = packMap_.emplace(entry->aliasKey, entry);
    if (!inserted)
    {
        if (entry->priority < slot->second->priority)
            return;
        // The loser must leave the folder map too, or the folder would list the alias twice.
        EraseFromFolder(entry->folderKey, entry->alias);
        slot->second = entry;
    }
    directoryMap_.emplace(entry->folderKey, entry);
}

void PackProvider::Merge(const std::vector<PackEntry*>& entries)
{
    for (PackEntry* entry : entries)
        Merge(entry);
}

// Removes whatever entry now holds the alias, which may belong to another pack than the one given.
// Entries that lost in Merge were not kept, so one of them shows again only after being merged
// anew.
void PackProvider::Forget(const PackEntry& entry)
{
    const auto found = packMap_.find(entry.aliasKey);
    if (found == packMap_.end())
        return;
    // Done before the erase below, which would make found invalid.
    EraseFromFolder(found->second->folderKey, found->second->alias);
    packMap_.erase(found);
}

void PackProvider::ClearMaps()
{
    packMap_.clear();
    directoryMap_.clear();
}

void PackProvider::EraseFromFolder(std::uint64_t folderKey, const String& alias)
{
    // All files of a folder share this key, so the alias picks the right one. The search takes
    // time in proportion to the folder's size.
    const auto range = directoryMap_.equal_range(folderKey);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second->alias == alias)
        {
            directoryMap_.erase(it);
            return;
        }
    }
}
