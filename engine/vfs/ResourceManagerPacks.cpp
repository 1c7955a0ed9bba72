/*
 * Keeps the registered packs and the merged maps that answer a path from them, and reads or hashes
 * whole files. The code here changes packs_, which owns the packs, and the merged entries in pack_
 * under an exclusive lock on registry_; lookups share that lock. A std::shared_mutex is not
 * recursive, so a method that locks must not be called with registry_ held, and manifests are
 * loaded with it released. A registered pack reports added and removed entries through its
 * delegate, which updates the maps in place, while detaching or reloading a pack rebuilds them.
 */
#include "vfs/ResourceManager.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/PackManifest.h"
#include "vfs/Path.h"

#include "core/DataReader.h"
#include "core/Md5.h"
#include "core/MemoryManager.h"
#include "core/NameHash.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace
{
    using SharedLock = std::shared_lock<std::shared_mutex>;
    using ExclusiveLock = std::unique_lock<std::shared_mutex>;

    constexpr std::uint32_t kIdPieceSize = 65536;
    // Stands for "no such entry", since 0 would look the same as an entry that is empty.
    constexpr std::uint64_t kNoEntrySize = ~std::uint64_t{0};
    // A preloaded archive is read through a memory stream.
    constexpr std::uint64_t kMaxPreloadSize = std::numeric_limits<std::uint32_t>::max();
    // Read takes a 32-bit length, so larger transfers are split: 2.5 GiB goes as two reads of 1
    // GiB and one of 0.5 GiB.
    constexpr std::uint32_t kLargestRead = 1u << 30;
    constexpr std::uint64_t kFirstGrowingBlock = 64 * 1024;

    // Reads the stream until it ends into a block that grows as the bytes
    // arrive, never beyond limit bytes; false when there are more, or none,
    // or the stream reports an error.
    bool ReadUntilEnd(Stream& stream, std::uint64_t limit, std::size_t zeroBytes, void*& buffer,
                      std::uint64_t& size)
    {
        std::uint8_t* bytes = nullptr;
        std::uint64_t capacity = 0;
        std::uint64_t used = 0;
        bool complete = true;
        for (;;)
        {
            if (used == capacity)
            {
                // The block is full at the limit, so one extra byte is asked for: getting none
                // means the content fitted exactly, getting one means it is too long.
                if (capacity == limit)
                {
                    std::uint8_t more = 0;
                    complete = stream.Read(&more, 1) == 0;
                    break;
                }
                // Doubles from 64 KiB up to the limit. With a limit of 200 KiB the steps are 64,
                // 128 and 200 KiB. Comparing with half the limit first keeps capacity * 2 from
                // overflowing.
                const std::uint64_t grown =
                    capacity >= limit / 2 ? limit : std::min(limit, std::max(kFirstGrowingBlock, capacity * 2));
                // The result goes to a separate variable, so that on failure bytes still holds the
                // old block and the cleanup below can free it.
                void* block = MemoryManager::Realloc(bytes, grown + zeroBytes);
                if (!block)
                {
                    complete = false;
                    break;
                }
                bytes = static_cast<std::uint8_t*>(block);
                capacity = grown;
            }
            const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(capacity - used, kLargestRead));
            const std::uint32_t got = stream.Read(bytes + used, piece);
            if (got == 0)
                break;
            used += got;
        }
        // A read of 0 bytes ends the loop for an error as well as for the end of the data; IsOk
        // tells the two apart.
        if (!complete || used == 0 || !stream.IsOk())
        {
            MemoryManager::Free(bytes);
            return false;
        }
        // Gives back what the last growth left unused.
        if (void* fitted = MemoryManager::Realloc(bytes, used + zeroBytes))
            bytes = static_cast<std::uint8_t*>(fitted);
        // The zero bytes follow the content but are not counted in size, so a caller can ask for a
        // terminator without seeing it in the length.
        std::memset(bytes + used, 0, zeroBytes);
        buffer = bytes;
        size = used;
        return true;
    }
}

std::unique_ptr<Pack> ResourceManager::LoadPackManifest(const String& path)
{
    return PackManifest::Read(*this, path);
}

bool ResourceManager::WritePackManifest(const String& path, const Pack* pack)
{
    return pack && PackManifest::Write(*this, path, *pack);
}

// The extension "mod" is enough and the file is not opened. Otherwise the XML is read up to its
// document node, whose kind decides; a file that gives no reader or no such node is not a
// manifest.
bool ResourceManager::IsPackManifest(const String& path)
{
    if (Path::HasExtension(path, String("mod")))
        return true;
    const std::unique_ptr<DataReader> reader = OpenXmlDataReader(path, *this);
    while (reader && reader->Next())
    {
        if (reader->GetNodeType() == DataPullNode::kDocument)
            return reader->GetDocumentInfo()->kind == String("VFSM");
    }
    return false;
}

// Takes the pack out of the caller's pointer only on success. A null or already registered pack
// gives false and leaves the pointer as it was.
bool ResourceManager::RegisterPack(std::unique_ptr<Pack>& pack)
{
    ExclusiveLock lock(registry_);
    if (!pack || FindRegistered(pack.get()) != packs_.end())
        return false;
    Attach(*pack);
    // Must come before the move below, which empties pack.
    pack_.Merge(pack->Entries());
    packs_.push_back(std::move(pack));
    return true;
}

bool ResourceManager::LoadAndRegisterPack(const String& manifestPath)
{
    if (manifestPath.IsEmpty() || IsPackRegistered(manifestPath))
        return false;
    std::unique_ptr<Pack> pack = LoadPackManifest(manifestPath);
    return RegisterPack(pack);
}

// The pack stays owned by packs_, so the pointer is good only until that pack is detached or
// reloaded. The lookup compares hashes of the manifest path.
Pack* ResourceManager::FindPack(const String& manifestPath) const
{
    SharedLock lock(registry_);
    const auto found = FindRegistered(HashName64(manifestPath.CStr()));
    return found == packs_.end() ? nullptr : found->get();
}

bool ResourceManager::IsPackRegistered(const String& manifestPath) const
{
    return FindPack(manifestPath) != nullptr;
}

bool ResourceManager::UnregisterPack(Pack* pack)
{
    return DetachPack(pack) != nullptr;
}

bool ResourceManager::UnregisterPack(const String& manifestPath)
{
    return DetachPack(manifestPath) != nullptr;
}

// Hands ownership to the caller, or returns null when the pack is not registered.
std::unique_ptr<Pack> ResourceManager::DetachPack(Pack* pack)
{
    ExclusiveLock lock(registry_);
    const auto found = FindRegistered(pack);
    if (found == packs_.end())
        return nullptr;
    // FindRegistered gives a const iterator, which cannot be moved from, so the element is reached
    // by its index. It must be moved out before the erase, which would otherwise destroy the pack.
    std::unique_ptr<Pack> detached = std::move(packs_[static_cast<std::size_t>(found - packs_.begin())]);
    packs_.erase(found);
    // The delegate holds a plain pointer to this manager; without clearing it, a pack that
    // outlives the manager would still call into it.
    detached->ClearDelegate();
    detached->registered = false;
    // Runs after the erase, so that the maps lose this pack's entries and regain those of other
    // packs under the same paths.
    RebuildPackMaps();
    return detached;
}

std::unique_ptr<Pack> ResourceManager::DetachPack(const String& manifestPath)
{
    return DetachPack(FindPack(manifestPath));
}

// Loads the new pack before touching the old one, so a manifest that fails to load leaves the old
// pack registered. On success the old pack is destroyed, pointers to it end, and the new one takes
// the last place in packs_.
bool ResourceManager::ReloadPack(Pack* pack)
{
    String manifestPath;
    {
        SharedLock lock(registry_);
        if (FindRegistered(pack) == packs_.end())
            return false;
        // Copied because the pack may be gone once the lock is released for loading.
        manifestPath = pack->manifestPath;
    }
    std::unique_ptr<Pack> reloaded = LoadPackManifest(manifestPath);
    if (!reloaded)
        return false;
    ExclusiveLock lock(registry_);
    // Looked up again, since another thread may have detached the pack while the manifest was
    // being read.
    const auto found = FindRegistered(pack);
    if (found == packs_.end())
        return false;
    packs_.erase(found);
    Attach(*reloaded);
    packs_.push_back(std::move(reloaded));
    RebuildPackMaps();
    return true;
}

bool ResourceManager::ReloadPack(const String& manifestPath)
{
    return ReloadPack(FindPack(manifestPath));
}

PackEntry* ResourceManager::FindPackEntry(const String& path) const
{
    SharedLock lock(registry_);
    return pack_.FindEntry(path);
}

String ResourceManager::FindPackManifestOf(const String& path) const
{
    SharedLock lock(registry_);
    const PackEntry* entry = pack_.FindEntry(path);
    return entry != nullptr ? ManifestHolding(entry) : String();
}

std::uint64_t ResourceManager::GetPackEntrySize(const String& path) const
{
    SharedLock lock(registry_);
    const PackEntry* entry = pack_.FindEntry(path);
    return entry ? entry->size : kNoEntrySize;
}

std::size_t ResourceManager::GetPackCount() const
{
    SharedLock lock(registry_);
    return packs_.size();
}

// An index is not a lasting name for a pack: detaching shifts the later ones down, and reloading
// moves a pack to the end. An index past the end gives null.
Pack* ResourceManager::GetPack(std::size_t index) const
{
    SharedLock lock(registry_);
    return index < packs_.size() ? packs_[index].get() : nullptr;
}

// Archives are keyed by the hash of their physical path, so different spellings that resolve to
// the same file share one preloaded copy. One that is already loaded counts as success and is not
// read again.
bool ResourceManager::PreloadArchive(const String& path)
{
    if (path.IsEmpty())
        return false;
    if (IsArchivePreloaded(path))
        return true;
    void* buffer = nullptr;
    std::uint64_t size = 0;
    if (!ReadFile(path, buffer, size))
        return false;
    // Store is given a 32-bit size; without this check a file of 4294967306 bytes would be stored
    // as 10.
    if (size > kMaxPreloadSize)
    {
        MemoryManager::Free(buffer);
        return false;
    }
    pack_.Archives().Store(HashName64(GetPhysicalPath(path).CStr()), buffer, static_cast<std::uint32_t>(size));
    return true;
}

bool ResourceManager::IsArchivePreloaded(const String& path) const
{
    return !path.IsEmpty() && pack_.Archives().IsPreloaded(HashName64(GetPhysicalPath(path).CStr()));
}

// True means only that the path was not empty, not that an archive had been preloaded.
bool ResourceManager::ReleaseArchive(const String& path)
{
    if (path.IsEmpty())
        return false;
    pack_.Archives().Release(HashName64(GetPhysicalPath(path).CStr()));
    return true;
}

// Hashes the content in pieces, so memory use does not grow with the file: 150000 bytes are read
// as 65536, 65536 and 18928. Returns 0 when the file does not exist or cannot be opened.
std::uint64_t ResourceManager::ComputeFileId(const String& path)
{
    if (!FileExists(path, false))
        return 0;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!Open(path, OpenMode::kRead, stream, format))
        return 0;
    auto piece = std::make_unique<std::uint8_t[]>(kIdPieceSize);
    if (!piece)
        return 0;
    Md5 digest;
    for (;;)
    {
        const std::uint32_t got = stream->Read(piece.get(), kIdPieceSize);
        if (got == 0)
            break;
        digest.Update(piece.get(), got);
    }
    return digest.FinalId();
}

// Compares the archive with the size and hash its manifest states. These come from the registered
// pack if there is one, otherwise from the manifest, which is read for this check without being
// registered.
bool ResourceManager::VerifyArchive(const String& manifestPath, const String& archivePath)
{
    std::uint64_t md5 = 0;
    std::uint64_t physicalSize = 0;
    bool registered = false;
    {
        SharedLock lock(registry_);
        const auto found = FindRegistered(HashName64(manifestPath.CStr()));
        if (found != packs_.end())
        {
            // Copied out under the lock, because the pack may be detached as soon as it is
            // released.
            md5 = (*found)->md5;
            physicalSize = (*found)->physicalSize;
            registered = true;
        }
    }
    if (!registered)
    {
        const std::unique_ptr<Pack> read = LoadPackManifest(manifestPath);
        if (!read)
            return false;
        md5 = read->md5;
        physicalSize = read->physicalSize;
    }
    std::uint64_t size = 0;
    if (const PackEntry* entry = FindPackEntry(archivePath))
        size = entry->ReadableSize();
    else
    {
        FileInfo info;
        const ResolvedPath resolved = ResolveProvider(archivePath, OpenMode::kRead);
        if (!resolved.provider || !resolved.provider->GetFileInfo(resolved.physicalPath, info))
            return false;
        size = info.size;
    }
    // The size is compared first, so an archive of the wrong length is turned down without reading
    // it all for the hash.
    return size == physicalSize && ComputeFileId(archivePath) == md5;
}

// A path found in a pack gives the entry's source, before any provider is asked; a path without a
// provider gives an empty string.
String ResourceManager::GetPhysicalPath(const String& path) const
{
    SharedLock lock(registry_);
    if (const PackEntry* entry = pack_.FindEntry(path))
        return entry->source;
    const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
    return resolved.provider ? resolved.physicalPath : String();
}

// On success the caller owns buffer and frees it with MemoryManager::Free; on failure it is null
// and size is 0. An empty file counts as a failure.
bool ResourceManager::ReadFile(const String& path, void*& buffer, std::uint64_t& size, std::size_t zeroBytes)
{
    buffer = nullptr;
    size = 0;
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!Open(path, OpenMode::kRead, stream, format))
        return false;
    // Leaves room for the zero bytes, so that adding them to a length within the limit cannot
    // overflow std::size_t.
    const std::uint64_t limit =
        std::min<std::uint64_t>(GetReadFileLimit(), std::numeric_limits<std::size_t>::max() - zeroBytes);
    // A length a peer declared may be a lie, or missing; one above the limit
    // is refused before a byte is buffered.
    if (stream->IsRemote())
    {
        if (stream->HasKnownSize() && stream->Size() > limit)
            return false;
        return ReadUntilEnd(*stream, limit, zeroBytes, buffer, size);
    }
    const std::uint64_t length = stream->Size();
    if (length == 0 || length > limit)
        return false;
    auto* bytes = static_cast<std::uint8_t*>(MemoryManager::Alloc(static_cast<std::size_t>(length) + zeroBytes));
    if (!bytes)
        return false;
    std::memset(bytes + length, 0, zeroBytes);
    std::uint64_t done = 0;
    // A read may return less than was asked for, so the loop goes on until the length is reached
    // or a read gives nothing.
    while (done < length)
    {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(length - done, kLargestRead));
        const std::uint32_t got = stream->Read(bytes + done, piece);
        if (got == 0)
            break;
        done += got;
    }
    // A compressed entry answers only after its checksum was read.
    if (done != length || !stream->IsOk())
    {
        MemoryManager::Free(bytes);
        return false;
    }
    buffer = bytes;
    size = length;
    return true;
}

// Called through the delegate set in Attach, with the manager as self. It takes registry_
// exclusively, so whoever raises an event must not hold that lock.
void ResourceManager::OnPackEvent(void* self, const PackEvent* event)
{
    auto& manager = *static_cast<ResourceManager*>(self);
    ExclusiveLock lock(manager.registry_);
    PackEntry& entry = *event->entry;
    if (event->kind == PackEvent::kEntryAdded)
    {
        manager.pack_.Merge(&entry);
        if (entry.type == PT_UNKNOWN)
            entry.type = manager.DetectFormat(entry.alias);
        return;
    }
    if (event->kind != PackEvent::kEntryRemoved)
        return;
    manager.pack_.Forget(entry);
    // The removed entry may have stood in front of one with the same alias in another pack, which
    // is now merged back. The pack that sent the event is skipped, so that the entry being removed
    // cannot return.
    for (const auto& pack : manager.packs_)
    {
        if (pack.get() == event->pack)
            continue;
        if (PackEntry* other = pack->FindEntry(entry.alias))
            manager.pack_.Merge(other);
    }
}

void ResourceManager::Attach(Pack& pack)
{
    pack.registered = true;
    pack.ClearDelegate();
    pack.SetDelegate(PackDelegate{this, &ResourceManager::OnPackEvent});
}

// The caller holds registry_ exclusively. The packs are merged in the order of packs_, the same
// order in which registration merged them.
void ResourceManager::RebuildPackMaps()
{
    pack_.ClearMaps();
    for (const auto& pack : packs_)
        pack_.Merge(pack->Entries());
}

// Takes no lock, so the caller must hold registry_ for as long as it uses the iterator. The
// pointer is only compared, so null finds nothing.
std::vector<std::unique_ptr<Pack>>::const_iterator ResourceManager::FindRegistered(const Pack* pack) const
{
    return std::find_if(packs_.begin(), packs_.end(), [pack](const auto& registered) { return registered.get() == pack; });
}

std::vector<std::unique_ptr<Pack>>::const_iterator ResourceManager::FindRegistered(std::uint64_t manifestKey) const
{
    return std::find_if(packs_.begin(), packs_.end(),
                        [manifestKey](const auto& registered) { return registered->manifestKey == manifestKey; });
}
