/*
 * Searches folders across the mounted providers, and also runs the manager's frame update,
 * background jobs, handler lists and file statistics. FindFiles hands one SearchWalk to Search,
 * which keeps a stack of open folders and fills each through ListFolder; FindFiles then sorts what
 * was gathered. Asynchronous calls go through Post to the worker, and the watcher's lists are
 * changed with the watcher stopped, so CreateWatcher has to run before either can work. ListFolder
 * locks the registry for one folder at a time, so mounts may change between two folders of a
 * search.
 */
#include "vfs/ResourceManager.h"

#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/FileTable.h"
#include "vfs/FileStream.h"
#include "vfs/HandlerList.h"
#include "vfs/Path.h"

#include "core/DataReader.h"
#include "core/DataWriter.h"
#include "core/NameHash.h"
#include "core/Regex.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

namespace
{
    using SharedLock = std::shared_lock<std::shared_mutex>;

    constexpr std::uint32_t kWorkerCapacity = 64;

    bool EndsWithDot(const String& path)
    {
        return !path.IsEmpty() && path[path.Length() - 1] == '.';
    }

    // A filter other than ST_FILE and ST_DIRECTORY keeps the entry whatever its type, so an entry
    // typed FT_SYMBOLIC_LINK passes only such a filter.
    bool KeepsType(std::int32_t filter, std::int32_t type)
    {
        if (filter == ST_FILE)
            return type == FT_FILE;
        if (filter == ST_DIRECTORY)
            return type == FT_DIRECTORY;
        return true;
    }

    // Strict weak orders, so that the stable sort is well defined.
    bool Before(const FileInfo& left, const FileInfo& right, std::int32_t key)
    {
        switch (key)
        {
        case SB_TYPE: return left.type < right.type;
        case SB_SIZE: return left.size < right.size;
        case SB_MODIFICATION_TIME: return left.modificationTime < right.modificationTime;
        case SB_ACCESS_TIME: return left.accessTime < right.accessTime;
        case SB_CREATION_TIME: return left.creationTime < right.creationTime;
        case SB_PATH: return std::strcmp(left.name.CStr(), right.name.CStr()) < 0;
        // An unknown key makes all entries equal, so the stable sort leaves them in the order
        // found.
        default: return false;
        }
    }

    // Carries one call to the worker. The strings are held by value because the caller's may be
    // gone by then; the manager is a plain pointer and must outlive the job.
    template <typename T>
    struct FileJob
    {
        ResourceManager* manager;
        String first;
        String second;
        SharedRef<T> result;
    };

    // Queues Run and returns a future that shares record and result with the job. Run is a
    // template argument, so the lambda needs no capture and gets the rest through its data
    // pointer. Without a worker, as before CreateWatcher or after Shutdown, the future comes back
    // empty.
    template <typename T, T (*Run)(ResourceManager&, const String&, const String&)>
    JobFuture<T> Post(ActiveObject* worker, ResourceManager& manager, const String& first, const String& second)
    {
        if (!worker)
            return JobFuture<T>();
        SharedRef<T> result(new T());
        SharedRef<ActiveJob> record(new ActiveJob());
        auto* job = new FileJob<T>{&manager, first, second, result};
        if (!result || !record || !job)
        {
            delete job;
            return JobFuture<T>();
        }
        const JobDelegate delegate{job, [](void* data) {
                                       std::unique_ptr<FileJob<T>> owned(static_cast<FileJob<T>*>(data));
                                       *owned->result = Run(*owned->manager, owned->first, owned->second);
                                   }};
        worker->Post(delegate, record);
        return JobFuture<T>(record, result);
    }

    std::uint64_t RunComputeFileId(ResourceManager& manager, const String& path, const String&)
    {
        return manager.ComputeFileId(path);
    }

    bool RunVerifyArchive(ResourceManager& manager, const String& manifestPath, const String& archivePath)
    {
        return manager.VerifyArchive(manifestPath, archivePath);
    }

    // The local time as the C library's ctime gives it, without the line feed.
    String CtimeText()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        char text[64] = {};
        if (!localtime_r(&now, &local) || std::strftime(text, sizeof(text), "%a %b %e %H:%M:%S %Y", &local) == 0)
            return String("unknown");
        return String(text);
    }
}

void ResourceManager::CreateWatcher()
{
    if (!worker_)
        worker_ = std::make_unique<ActiveObject>(kWorkerCapacity);
    if (!watcher_)
        watcher_ = DirectoryWatcher::Create();
}

bool ResourceManager::Update(float frameTime)
{
    AdvanceAsyncFileIo(frameTime);
    PurgeArchives();
    if (watcher_)
        watcher_->Update(CT_ALL);
    return true;
}

// State that one search passes from folder to folder. The pattern belongs to FindFiles and is null
// when names are not filtered; results is the caller's own vector, so a walk must not outlive the
// call.
struct ResourceManager::SearchWalk
{
    bool recursive;
    Regex* pattern;
    std::int32_t type;
    std::vector<FileInfo>& results;
    std::set<FolderIdentity> visited;
};

// With SO_ANY a valid query gives true even if nothing was found, while a sorted query gives false
// for an empty result.
bool ResourceManager::FindFiles(const FileQuery& query, std::vector<FileInfo>& results)
{
    if (query.path.IsEmpty() || EndsWithDot(query.path))
        return false;
    results.clear();
    if (query.recursion != SO_FLAT && query.recursion != SO_RECURSIVE)
        return false;
    std::unique_ptr<Regex> pattern;
    if (!query.pattern.IsEmpty())
        pattern = std::make_unique<Regex>(query.pattern);
    SearchWalk walk{query.recursion == SO_RECURSIVE, pattern.get(), query.type, results, {}};
    Search(query.path, walk);
    if (query.order == SO_ANY)
        return true;
    const std::int32_t key = query.sortKey;
    // Descending order swaps the arguments instead of reversing the list, so entries with equal
    // keys stay in the order found: a, b, c with sizes 5, 9, 5 become b, a, c.
    if (query.order == SO_DESCENDING)
        std::stable_sort(results.begin(), results.end(),
                         [key](const FileInfo& left, const FileInfo& right) { return Before(right, left, key); });
    else
        std::stable_sort(results.begin(), results.end(),
                         [key](const FileInfo& left, const FileInfo& right) { return Before(left, right, key); });
    return !results.empty();
}

// Each round takes one entry from the innermost listing, so a folder's content follows the folder
// itself and comes before its next sibling: a, a/x, b.
void ResourceManager::Search(const String& folder, SearchWalk& walk)
{
    // The folders being listed, innermost last, each with the entry to look
    // at next: a tree of any depth is walked without recursion, and since
    // links are not followed and no folder is listed twice, the walk ends.
    struct Listing
    {
        std::vector<FileInfo> entries;
        std::vector<bool> linked;
        std::size_t next = 0;
    };
    std::vector<Listing> open(1);
    if (!ListFolder(folder, walk, open.back().entries, open.back().linked))
        return;
    while (!open.empty())
    {
        Listing& listing = open.back();
        if (listing.next == listing.entries.size())
        {
            open.pop_back();
            continue;
        }
        const std::size_t i = listing.next++;
        const FileInfo& entry = listing.entries[i];
        // The pattern also decides about folders: one that does not match is neither reported nor
        // entered. The type filter below affects only the results, so ST_FILE still walks through
        // folders.
        if (walk.pattern && !walk.pattern->Match(entry.name))
            continue;
        if (KeepsType(walk.type, entry.type))
            walk.results.push_back(entry);
        if (!walk.recursive || entry.type != FT_DIRECTORY || listing.linked[i])
            continue;
        Listing inner;
        // The references entry and listing point into open, which push_back may reallocate, so the
        // inner listing is built apart and pushed as the last step of the round.
        if (ListFolder(entry.name, walk, inner.entries, inner.linked))
            open.push_back(std::move(inner));
    }
}

// Fills two parallel lists, where linked[i] belongs to entries[i]. An empty folder gives true;
// false means it cannot be searched or was listed before.
bool ResourceManager::ListFolder(const String& path, SearchWalk& walk, std::vector<FileInfo>& entries,
                                 std::vector<bool>& linked)
{
    // Held until the listing is done, so a change of mounts under the exclusive lock waits for it.
    // The caller must not hold the lock already, as one thread cannot take it twice.
    SharedLock lock(registry_);
    FileSystemProvider* provider = &pack_;
    String physical = path;
    const bool packFolder = pack_.IsDirectory(path);
    if (!packFolder)
    {
        const ResolvedPath resolved = Resolve(path, OpenMode::kRead);
        if (!resolved.provider || !resolved.provider->CanFind())
            return false;
        provider = resolved.provider;
        physical = resolved.physicalPath;
        // A folder mounted inside itself leads back to where the walk was.
        FolderIdentity identity;
        // When the provider gives no identity, the hash of the physical path serves instead, with
        // a first field of all ones.
        if (!provider->GetFolderIdentity(physical, identity))
            identity = FolderIdentity{~std::uint64_t{0}, HashName64(physical.CStr())};
        if (!walk.visited.insert(identity).second)
            return false;
    }
    FileInfo info;
    std::unique_ptr<FindCursor> cursor = provider->FindFirst(physical, info);
    for (bool more = cursor != nullptr; more; more = provider->FindNext(cursor.get(), info))
    {
        // Both times are zero in the results, so sorting by SB_CREATION_TIME or SB_ACCESS_TIME
        // leaves the order found.
        info.creationTime = 0;
        info.accessTime = 0;
        bool isLink = false;
        if (!packFolder)
        {
            // Links to folders are not followed, so a search cannot loop.
            FileInfo status;
            // The listing may show a link to a folder as a folder, so the status is asked for
            // separately. This needs the bare name and therefore comes before the join below.
            isLink = info.type == FT_DIRECTORY && provider->GetFileInfo(Path::Join(physical, info.name), status) &&
                     status.type == FT_SYMBOLIC_LINK;
            info.name = Path::Join(path, info.name);
        }
        entries.push_back(info);
        linked.push_back(isLink);
    }
    provider->FindClose(cursor);
    // Listings come in no order on disk: sorted, every install searches alike.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indexes are sorted instead of the entries, so that linked can follow in the same order.
    // strcmp compares bytes, which puts "B.mod" before "a.mod".
    std::sort(order.begin(), order.end(), [&entries](std::size_t left, std::size_t right) {
        return std::strcmp(entries[left].name.CStr(), entries[right].name.CStr()) < 0;
    });
    std::vector<FileInfo> sortedEntries;
    std::vector<bool> sortedLinked;
    for (const std::size_t i : order)
    {
        sortedEntries.push_back(entries[i]);
        sortedLinked.push_back(linked[i]);
    }
    entries.swap(sortedEntries);
    linked.swap(sortedLinked);
    return true;
}

JobFuture<std::uint64_t> ResourceManager::ComputeFileIdAsync(const String& path)
{
    return Post<std::uint64_t, RunComputeFileId>(worker_.get(), *this, path, String());
}

JobFuture<bool> ResourceManager::VerifyArchiveAsync(const String& manifestPath, const String& archivePath)
{
    return Post<bool, RunVerifyArchive>(worker_.get(), *this, manifestPath, archivePath);
}

// Applies change while the watcher is stopped and drained, so its lists are not altered during a
// delivery, and starts it again only if it was running. Without a watcher the result is false and
// change is not called.
template <typename Change>
bool ResourceManager::ChangeWatcherLists(Change change)
{
    if (!watcher_)
        return false;
    const bool running = watcher_->IsWatching();
    if (running)
        watcher_->StopAndDrain();
    const bool changed = change(*watcher_);
    if (running)
        watcher_->Start();
    return changed;
}

bool ResourceManager::AddWatcherChangeHandler(const ChangeHandlerEntry& handler)
{
    return ChangeWatcherLists(
        [&handler](DirectoryWatcher& watcher) { return HandlerList::AddOnly(watcher.changeHandlers, handler); });
}

bool ResourceManager::RemoveWatcherChangeHandler(const ChangeHandlerEntry& handler)
{
    return ChangeWatcherLists(
        [&handler](DirectoryWatcher& watcher) { return HandlerList::Remove(watcher.changeHandlers, handler); });
}

bool ResourceManager::AddWatcherRenameHandler(const RenameHandlerEntry& handler)
{
    return ChangeWatcherLists(
        [&handler](DirectoryWatcher& watcher) { return HandlerList::AddOnly(watcher.renameHandlers, handler); });
}

bool ResourceManager::RemoveWatcherRenameHandler(const RenameHandlerEntry& handler)
{
    return ChangeWatcherLists(
        [&handler](DirectoryWatcher& watcher) { return HandlerList::Remove(watcher.renameHandlers, handler); });
}

bool ResourceManager::AddChangeHandler(const ChangeHandlerEntry& handler)
{
    return HandlerList::AddOnly(changeHandlers_, handler);
}

bool ResourceManager::RemoveChangeHandler(const ChangeHandlerEntry& handler)
{
    return HandlerList::Remove(changeHandlers_, handler);
}

bool ResourceManager::WriteFileStats(const String& path)
{
    if (path.IsEmpty())
        return false;
    // Having nothing to write counts as success, and no file is opened.
    if (!fileStats_.HasPaths())
        return true;
    const std::unique_ptr<DataWriter> writer = OpenXmlDataWriter(path, *this);
    return writer && fileStats_.Write(*writer);
}

bool ResourceManager::SaveFileStats()
{
    String name("root://filestats_");
    String time = CtimeText();
    // Leaves neither spaces nor colons in the name: 09:07:03 becomes 09_07_03. Two saves within
    // the same second get the same name.
    Path::ReplaceChar(time, time, ' ', '_');
    Path::ReplaceChar(time, time, ':', '_');
    name.Append(time);
    name.Append(".log", 4);
    Path::Normalize(name);
    return WriteFileStats(name);
}

bool ResourceManager::LoadFileStats(const String& path)
{
    if (!FileExists(path, false))
        return false;
    if (const std::unique_ptr<DataReader> reader = OpenXmlDataReader(path, *this))
        fileStats_.Load(*reader);
    return true;
}
