/*
 * Turns a virtual path into a provider and a physical path, and opens files through the result.
 * Public methods that touch the registered tables take the registry lock once, shared for look-ups
 * and opens and exclusive for changes, then work through private helpers that expect it to be
 * held; std::shared_mutex is not recursive, so a helper must not call back into a locking public
 * method. An open asks the pack map first, then resolves the entry's source or the path itself,
 * creates folders for a write, gets a stream from the provider and finally settles the data
 * format. Resolving and format detection are shared by the opens, the existence checks and the
 * folder creation, so a change there reaches them all.
 */
#include "vfs/ResourceManager.h"

#include "vfs/ConfinedPath.h"
#include "vfs/DataFormat.h"
#include "vfs/DiskFileSystem.h"
#include "vfs/Path.h"
#include "vfs/SpecialFolders.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

namespace
{
    using SharedLock = std::shared_lock<std::shared_mutex>;
    using ExclusiveLock = std::unique_lock<std::shared_mutex>;

    constexpr std::string_view kSchemeMark = "://";

    // A mode that is neither a read nor a write mode is refused here, which makes Resolve answer
    // with a null provider.
    bool AcceptsMode(const FileSystemProvider& provider, std::uint32_t mode)
    {
        if (ResourceManager::IsReadMode(mode))
            return provider.CanRead();
        if (ResourceManager::IsWriteMode(mode))
            return provider.CanWrite();
        return false;
    }

    // Where the scheme's own text ends: after "://", or 0 without one.
    std::uint32_t SchemeEnd(const String& path)
    {
        const std::string_view text(path.CStr(), path.Length());
        const std::size_t scheme = text.rfind(kSchemeMark);
        return scheme == std::string_view::npos ? 0 : static_cast<std::uint32_t>(scheme + kSchemeMark.size());
    }

    // The path up to and including its last separator after the scheme.
    String FolderPart(const String& path, std::uint32_t schemeEnd)
    {
        const std::string_view text(path.CStr(), path.Length());
        const std::size_t last = text.find_last_of("/\\");
        const std::size_t end = last == std::string_view::npos || last < schemeEnd ? schemeEnd : last + 1;
        return String(path.CStr(), static_cast<std::uint32_t>(end));
    }
}

ResourceManager::ResourceManager() = default;

// Modes are compared as whole values, not tested as bits, so a combination of modes is neither a
// read nor a write mode.
bool ResourceManager::IsReadMode(std::uint32_t mode)
{
    return mode == OpenMode::kRead || mode == OpenMode::kReadAsync;
}

bool ResourceManager::IsWriteMode(std::uint32_t mode)
{
    return mode == OpenMode::kWrite || mode == OpenMode::kWriteAsync;
}

FileSystemProvider* ResourceManager::FindProvider(const String& scheme) const
{
    SharedLock lock(registry_);
    return Find(scheme);
}

ResolvedPath ResourceManager::ResolveProvider(const String& path, std::uint32_t mode) const
{
    SharedLock lock(registry_);
    return Resolve(path, mode);
}

bool ResourceManager::CanRead(const String& scheme) const
{
    SharedLock lock(registry_);
    const FileSystemProvider* provider = Find(scheme);
    return provider && provider->CanRead();
}

bool ResourceManager::CanWrite(const String& scheme) const
{
    SharedLock lock(registry_);
    const FileSystemProvider* provider = Find(scheme);
    return provider && provider->CanWrite();
}

String ResourceManager::GetRootPath(const String& scheme) const
{
    SharedLock lock(registry_);
    // The empty scheme is sorted out before Find, which would answer it with the root provider.
    const FileSystemProvider* provider = scheme.IsEmpty() ? nullptr : Find(scheme);
    return provider ? provider->GetRootPath() : String();
}

String ResourceManager::GetProviderRootOf(const String& path) const
{
    SharedLock lock(registry_);
    if (path.IsEmpty() || !ConfinedPath::IsPrintable(path))
        return String();
    const FileSystemProvider* provider = Find(Path::GetScheme(path));
    // An unknown scheme is held to the same confinement as a confining provider; its prefix is
    // then replaced by an empty text instead of a root.
    if ((!provider || provider->ConfinesPaths()) && !ConfinedPath::StaysInsideRoot(path))
        return String();
    String result(path);
    Path::ReplaceSchemePrefix(result, provider ? provider->GetRootPath() : String());
    return result;
}

String ResourceManager::ToVirtualPath(const String& path) const
{
    SharedLock lock(registry_);
    if (path.IsEmpty() || Path::HasScheme(path))
        return path;
    // The order decides which scheme wins when the roots of several providers match the same path.
    // The system provider is not a candidate because its scheme is the fallback at the end.
    std::vector<const FileSystemProvider*> candidates = {&root_, &save_, &dlc_};
    for (const auto& mount : mounts_)
        candidates.push_back(mount.get());
    for (const FileSystemProvider* provider : candidates)
    {
        const String& root = provider->GetRootPath();
        // An empty root has no text to recognise a path by, so such a provider is passed over.
        if (root.IsEmpty())
            continue;
        const std::uint32_t found = path.Find(root.CStr(), root.CStr() + root.Length(), 0);
        if (found == String::kNotFound)
            continue;
        // What follows the root's text becomes the path inside the scheme. With root "/game/"
        // found at 0 in "/game/a/b.txt", 13 - 0 - 6 = 7 characters are left: "a/b.txt".
        String rest(path.CStr() + found + root.Length(), path.Length() - found - root.Length());
        Path::Normalize(rest);
        String result(provider->GetName());
        result.Append("://", 3);
        result.Append(rest);
        return result;
    }
    // Plain concatenation keeps the leading '/' of an absolute path.
    String result("system://");
    result.Append(path);
    return result;
}

bool ResourceManager::IsInsideGivenFolder(const String& physicalPath) const
{
    SharedLock lock(registry_);
    std::vector<String> folders = {root_.GetRootPath(), save_.GetRootPath(), dlc_.GetRootPath()};
    for (const auto& mount : mounts_)
        folders.push_back(mount->GetRootPath());
    for (const SymLink& link : symLinks_)
    {
        String whole(link.prefix);
        whole.Append(kSchemeMark.data(), static_cast<std::uint32_t>(kSchemeMark.size()));
        // A link that leads nowhere readable gives no folder.
        if (const ResolvedPath target = Resolve(whole, OpenMode::kRead); target.provider)
            folders.push_back(target.physicalPath);
    }
    // An empty root names no folder of its own.
    return std::any_of(folders.begin(), folders.end(), [&physicalPath](const String& folder) {
        return !folder.IsEmpty() && ConfinedPath::LiesInside(physicalPath, folder);
    });
}

// The look-up and the insertion share one exclusive lock, so two threads cannot both add the same
// prefix. Provider names are not compared: Resolve asks Find first, so a link named like a
// provider is not followed while that provider exists.
bool ResourceManager::AddSymLink(const String& prefix, const String& source)
{
    ExclusiveLock lock(registry_);
    if (FindLink(prefix))
        return false;
    symLinks_.push_back(SymLink{prefix, source});
    return true;
}

bool ResourceManager::RemoveSymLink(const String& prefix)
{
    ExclusiveLock lock(registry_);
    const auto found = std::find_if(symLinks_.begin(), symLinks_.end(),
                                    [&prefix](const SymLink& link) { return link.prefix == prefix; });
    if (found == symLinks_.end())
        return false;
    symLinks_.erase(found);
    return true;
}

bool ResourceManager::HasSymLink(const String& prefix) const
{
    SharedLock lock(registry_);
    return FindLink(prefix) != nullptr;
}

std::optional<SymLink> ResourceManager::FindSymLink(const String& prefix) const
{
    SharedLock lock(registry_);
    const SymLink* link = FindLink(prefix);
    // The link is copied while the lock is held; a pointer into symLinks_ could dangle as soon as
    // another thread adds or removes a link.
    return link ? std::optional<SymLink>(*link) : std::nullopt;
}

// The shared lock is held for the whole open, format detection included, so mounts and links
// cannot change between resolving the path and opening the stream.
bool ResourceManager::Open(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream,
                           std::int32_t& format)
{
    SharedLock lock(registry_);
    return OpenFile(path, mode, stream, format);
}

bool ResourceManager::OpenReplacing(const String& path, std::unique_ptr<Stream>& stream, std::int32_t& format)
{
    SharedLock lock(registry_);
    return OpenFile(path, OpenMode::kWrite, stream, format, true);
}

// A pack entry answers for its alias at once, without a check that its source exists. With
// packOnly set, the file systems are not asked at all.
bool ResourceManager::FileExists(const String& path, bool packOnly) const
{
    SharedLock lock(registry_);
    if (pack_.FindEntry(path))
        return true;
    if (packOnly)
        return false;
    const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
    return resolved.provider && resolved.provider->IsFile(resolved.physicalPath);
}

bool ResourceManager::FileExistsBeneathPacks(const String& path) const
{
    SharedLock lock(registry_);
    const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
    return resolved.provider && resolved.provider->IsFile(resolved.physicalPath);
}

bool ResourceManager::DirectoryExists(const String& path) const
{
    SharedLock lock(registry_);
    return HasDirectory(path);
}

bool ResourceManager::CreateDirectories(const String& path) const
{
    SharedLock lock(registry_);
    return MakeDirectories(path);
}

std::int32_t ResourceManager::DetectFileFormat(const String& path)
{
    SharedLock lock(registry_);
    return DetectFormat(path);
}

// Works on bytes already in memory, in the same two steps as DetectStreamFormat: the four-byte
// signature first, then a sample. Null or empty data answers PT_NOTNEEDED, not PT_UNKNOWN.
std::int32_t ResourceManager::DetectDataFormat(const void* bytes, std::uint64_t length)
{
    if (!bytes || length == 0)
        return PT_NOTNEEDED;
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    if (length >= 4)
    {
        const std::int32_t signature = DataFormatDetection::FromSignature(data);
        if (signature != PT_UNKNOWN)
            return signature;
    }
    // The minimum is taken in 64 bits before the cast, so a very large length cannot be truncated
    // to a small one.
    return DataFormatDetection::FromSample(
        data, static_cast<std::size_t>(std::min<std::uint64_t>(length, DataFormatDetection::kSampleSize)));
}

// PT_NOTNEEDED passes and stays as it is, PT_UNKNOWN passes and takes the stored value, and any
// other format must equal the stored one. On a mismatch format keeps the caller's value.
bool ResourceManager::CheckPackEntryFormat(std::int32_t storedFormat, std::int32_t& format)
{
    if (format == PT_NOTNEEDED)
        return true;
    if (format == PT_UNKNOWN)
    {
        format = storedFormat;
        return true;
    }
    return format == storedFormat;
}

void ResourceManager::ClearMounts()
{
    ExclusiveLock lock(registry_);
    // A root folder that was already set is kept; the save and DLC roots are reset regardless. The
    // entries of mounts_ are not touched.
    if (root_.GetRootPath().IsEmpty())
        root_.SetRootPath(GetSpecialFolder(SF_CURRENT));
    save_.ResetRoot();
    dlc_.Reset();
}

bool ResourceManager::AddMount(const MountProvider& mount)
{
    ExclusiveLock lock(registry_);
    const String& name = mount.GetName();
    if (name == root_.GetName() || name == system_.GetName())
        return false;
    for (const auto& existing : mounts_)
    {
        if (existing->GetName() == name)
            return false;
    }
    // Each mount has its own heap allocation, so provider pointers handed out by Find stay valid
    // when the vector grows or another mount is erased.
    mounts_.push_back(std::make_unique<MountProvider>(mount));
    return true;
}

bool ResourceManager::RemoveMount(const String& name)
{
    ExclusiveLock lock(registry_);
    const auto found = std::find_if(mounts_.begin(), mounts_.end(),
                                    [&name](const auto& mount) { return mount->GetName() == name; });
    if (found == mounts_.end())
        return false;
    // This destroys the provider. The exclusive lock waits for opens and look-ups in progress, but
    // not for callers that kept a pointer from an earlier look-up.
    mounts_.erase(found);
    return true;
}

std::int32_t ResourceManager::GetRequestedDlcMode() const
{
    SharedLock lock(registry_);
    return requestedDlcMode_;
}

void ResourceManager::SetHttpStreamOpener(HttpProvider::StreamOpener opener)
{
    ExclusiveLock lock(registry_);
    http_.SetStreamOpener(std::move(opener));
}

// Needs the registry lock held. Built-in providers are compared before mounts, so they win over a
// mount of the same name. The casts let const look-ups hand out providers that callers may use to
// open and change files.
FileSystemProvider* ResourceManager::Find(const String& scheme) const
{
    if (scheme.IsEmpty())
        return const_cast<RootProvider*>(&root_);
    const FileSystemProvider* const builtIn[] = {&pack_, &root_, &system_, &save_, &dlc_, &http_};
    for (const FileSystemProvider* provider : builtIn)
    {
        if (provider->GetName() == scheme)
            return const_cast<FileSystemProvider*>(provider);
    }
    for (const auto& mount : mounts_)
    {
        if (mount->GetName() == scheme)
            return mount.get();
    }
    return nullptr;
}

// Finds the provider by scheme, then by link, then falls back to the root provider, and only
// afterwards checks mode and confinement against the provider finally chosen. Pack aliases are not
// consulted, which is what lets FileExistsBeneathPacks look past them.
ResolvedPath ResourceManager::Resolve(const String& path, std::uint32_t mode) const
{
    if (!ConfinedPath::IsPrintable(path))
        return ResolvedPath();
    const String scheme = Path::GetScheme(path);
    FileSystemProvider* provider = Find(scheme);
    String working(path);
    bool linked = false;
    if (!provider)
    {
        if (const SymLink* link = FindLink(scheme))
        {
            Path::ReplaceSchemePrefix(working, link->source);
            provider = Find(Path::GetScheme(link->source));
            linked = true;
        }
        if (!provider)
            provider = const_cast<RootProvider*>(&root_);
    }
    if (!AcceptsMode(*provider, mode))
        return ResolvedPath();
    // A link stands for its target's folder whatever the target's scheme, so
    // what follows the prefix stays inside it even where the scheme itself
    // takes any physical path.
    if (linked && !ConfinedPath::StaysInsideRoot(path))
        return ResolvedPath();
    // This checks the text after link replacement, so a link's source is confined as well, while
    // the check before it looked at the path as the caller wrote it.
    if (provider->ConfinesPaths() && !ConfinedPath::StaysInsideRoot(working))
        return ResolvedPath();
    return ResolvedPath{provider, provider->MakePhysicalPath(working)};
}

bool ResourceManager::HasDirectory(const String& path) const
{
    if (pack_.HasFolder(path))
        return true;
    const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
    return resolved.provider && resolved.provider->IsDirectory(resolved.physicalPath);
}

bool ResourceManager::MakeDirectories(const String& path) const
{
    if (path.IsEmpty())
        return false;
    // Every leading folder resolves alike: to the provider of the path's
    // scheme, at its root followed by the folder's text. The scheme's own
    // folder is made as one level; the provider walks the rest once.
    // What the file's open would refuse gets no folders either: they would
    // stay behind.
    const ResolvedPath whole = Resolve(path, OpenMode::kWrite);
    // Checked on the full path, file name included, before any folder is made. A null provider is
    // not answered here but by the check of base and target below.
    if (whole.provider && !DiskFileSystem::FitsSystemLimits(whole.physicalPath))
        return false;
    const std::uint32_t schemeEnd = SchemeEnd(path);
    const String folder = FolderPart(path, schemeEnd);
    // A plain file name without scheme or separator has no folder to create, which counts as
    // success.
    if (folder.IsEmpty())
        return true;
    const ResolvedPath base = Resolve(String(path.CStr(), schemeEnd), OpenMode::kWrite);
    const ResolvedPath target = Resolve(folder, OpenMode::kWrite);
    if (!base.provider || !target.provider)
        return false;
    const String& root = base.physicalPath;
    if (schemeEnd != 0 && !root.IsEmpty() && !base.provider->IsDirectory(root) &&
        !base.provider->CreateDirectory(root))
        return false;
    const String& physical = target.physicalPath;
    // The length is compared first so that memcmp cannot read past a shorter physical path. If the
    // root is "/s/" and the target "/s/a/b/", the provider is given 3 as the part already dealt
    // with; when the target does not begin with the root, it is given 0.
    const bool below = base.provider == target.provider && physical.Length() >= root.Length() &&
                       std::memcmp(physical.CStr(), root.CStr(), root.Length()) == 0;
    return target.provider->CreateDirectories(physical, below ? root.Length() : 0);
}

bool ResourceManager::OpenFile(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream,
                               std::int32_t& format, bool replaceOnClose)
{
    if (!OpenUncounted(path, mode, stream, format, replaceOnClose))
        return false;
    // Recorded under the virtual path the caller asked for, not the pack source or physical path
    // it led to.
    if (fileStats_.IsEnabled())
        fileStats_.Record(path, mode);
    return true;
}

bool ResourceManager::OpenUncounted(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream,
                                    std::int32_t& format, bool replaceOnClose)
{
    // Cleared before any check, so the caller is left with a null stream on every failure and
    // never with the one passed in.
    stream.reset();
    if (path.IsEmpty() || mode == 0 || format < 0 || format >= PT_COUNT)
        return false;

    OpenRequest request;
    request.path = path;
    PackEntry* entry = pack_.FindEntry(path);
    // An entry's bytes lie inside its archive, which is never replaced.
    request.replaceOnClose = replaceOnClose && entry == nullptr;
    if (entry)
    {
        request.path = entry->source;
        request.offset = entry->offset;
        request.size = entry->size;
        request.compression = static_cast<std::uint32_t>(entry->compression);
        request.randomAccess = entry->randomAccess;
        request.originalSize = entry->originalSize;
        request.seekTableSize = entry->seekTableSize;
        // A read with the wrong format is refused before anything is opened. A write skips the
        // check because its format replaces the stored one further down.
        if (IsReadMode(mode) && !CheckPackEntryFormat(entry->type, format))
            return false;
        if (entry->compression == PackEntry::kCompress)
            request.onDamage = [this, entry, alias = entry->alias](const char* why) {
                ReportDamagedEntry(entry, alias, why, false);
            };
    }

    const ResolvedPath resolved = entry ? ResolveEntrySource(*entry, mode) : Resolve(request.path, mode);
    if (!resolved.provider)
        return false;
    // Folders are made only after the path has resolved, so a refused mode or path leaves none
    // behind.
    if (IsWriteMode(mode) && !HasDirectory(Path::GetDirectory(path)) && !MakeDirectories(path))
        return false;
    request.path = resolved.physicalPath;
    stream = resolved.provider->OpenStream(request, mode);
    if (!stream)
    {
        // Only reads of compressed entries are reported. The last argument is true because the
        // caller of this method holds the registry lock, and locking it again on the same thread
        // would be undefined.
        if (entry && entry->compression == PackEntry::kCompress && IsReadMode(mode))
            ReportDamagedEntry(entry, entry->alias,
                               entry->randomAccess ? "its seek table is damaged or declares another size"
                                                   : "its archive cannot be read",
                               true);
        return false;
    }

    if (entry)
    {
        // Stored only once the write really opened, so a refused write
        // leaves the entry as it was.
        if (IsWriteMode(mode) && format != PT_UNKNOWN && format != PT_NOTNEEDED)
            entry->type = format;
        return true;
    }
    // This return also ends a recursion: DetectFormat opens the file with PT_NOTNEEDED, so that
    // nested open leaves here instead of asking for detection again.
    if (format == PT_NOTNEEDED || !IsReadMode(mode))
        return true;
    // A seekable stream read synchronously is sampled where it stands and
    // rewound; any other is sampled through a second open of its own.
    const bool sampleInPlace = mode == OpenMode::kRead && stream->CanSeek() && stream->Tell() == 0;
    const std::int32_t detected = sampleInPlace ? DetectStreamFormat(*stream) : DetectFormat(path);
    // Sampling has moved the read position, so the stream must go back to the first byte before
    // the caller gets it; if it cannot, the open fails.
    if (sampleInPlace && !stream->Seek(0))
    {
        stream.reset();
        return false;
    }
    if (format == PT_UNKNOWN)
        format = detected;
    else if (format != detected)
    {
        // A specific format was asked for and the file shows another, or none that is recognised.
        // The caller gets PT_UNKNOWN back along with the failure, not the format that was
        // detected.
        format = PT_UNKNOWN;
        stream.reset();
        return false;
    }
    return true;
}

void ResourceManager::ReportDamagedEntry(const PackEntry* entry, const String& alias, const char* why,
                                         bool registryHeld)
{
    String manifest;
    {
        // The lock is created unlocked and taken only when the caller does not hold it. The inner
        // block releases it before the message is reported.
        std::shared_lock<std::shared_mutex> lock(registry_, std::defer_lock);
        if (!registryHeld)
            lock.lock();
        manifest = ManifestHolding(entry);
    }
    refusals_.Report(std::string("Pack manifest [") + manifest.CStr() + "]: entry [" + alias.CStr() +
                     "] refused: " + why);
}

String ResourceManager::ManifestHolding(const PackEntry* entry) const
{
    String manifest;
    for (const std::unique_ptr<Pack>& pack : packs_)
    {
        const std::vector<PackEntry*>& entries = pack->Entries();
        if (std::find(entries.begin(), entries.end(), entry) != entries.end())
            manifest = pack->manifestPath;
    }
    return manifest;
}

ResolvedPath ResourceManager::ResolveEntrySource(const PackEntry& entry, std::uint32_t mode)
{
    // A virtual entry stands for another path as a whole, so it may go to any provider and may be
    // written. Resolve does not look into the pack map, so the source is not taken as the alias of
    // a further entry.
    if (entry.isVirtual)
        return Resolve(entry.source, mode);
    // An entry is a range of its source, which only the pack provider cuts
    // out and which is never written: a write would reach the whole file.
    if (!AcceptsMode(pack_, mode))
        return ResolvedPath();
    // An archive was placed when its manifest was read: its physical path
    // goes to the pack provider as it stands.
    if (Path::SchemeEquals(entry.source, pack_.GetName()))
        return ResolvedPath{&pack_, Path::WithoutScheme(entry.source)};
    // The source is resolved by its own scheme for the location and the access checks, but the
    // provider is then exchanged for the pack provider, which opens just the entry's range.
    const ResolvedPath file = Resolve(entry.source, mode);
    return file.provider ? ResolvedPath{&pack_, file.physicalPath} : ResolvedPath();
}

std::int32_t ResourceManager::DetectFormat(const String& path)
{
    // A stored format is trusted without opening anything; an entry stored as PT_UNKNOWN is opened
    // and sampled like a plain file.
    if (const PackEntry* entry = pack_.FindEntry(path); entry && entry->type != PT_UNKNOWN)
        return entry->type;
    std::unique_ptr<Stream> stream;
    std::int32_t notNeeded = PT_NOTNEEDED;
    if (!OpenFile(path, OpenMode::kRead, stream, notNeeded))
        return PT_NOTNEEDED;
    return DetectStreamFormat(*stream);
}

std::int32_t ResourceManager::DetectStreamFormat(Stream& stream)
{
    std::uint8_t sample[DataFormatDetection::kSampleSize];
    // Expects the stream at its first byte. kSampleSize must not fall below 4, since the buffer
    // also takes the signature.
    if (stream.Read(sample, 4) == 4)
    {
        const std::int32_t signature = DataFormatDetection::FromSignature(sample);
        if (signature != PT_UNKNOWN)
            return signature;
    }
    const std::uint32_t length =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(stream.Size(), DataFormatDetection::kSampleSize));
    // The sample is read again from the start because the signature read has used up the first
    // bytes. A 3-byte file skips the signature test and is sampled with length 3; a failed seek or
    // a short read gives PT_UNKNOWN.
    if (!stream.Seek(0) || stream.Read(sample, length) < length)
        return PT_UNKNOWN;
    return DataFormatDetection::FromSample(sample, length);
}

// The pointer leads into symLinks_ and is good only while the registry lock is held, as adding or
// erasing a link can move the elements.
const SymLink* ResourceManager::FindLink(const String& prefix) const
{
    for (const SymLink& link : symLinks_)
    {
        if (link.prefix == prefix)
            return &link;
    }
    return nullptr;
}

ResourceManager& GetResourceManager()
{
    // A function-local static is initialised once even when several threads make the first call
    // together, and it is destroyed at normal program exit.
    static ResourceManager manager;
    return manager;
}
