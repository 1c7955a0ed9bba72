/*
 * Starts and stops the resource manager: it loads the packs, keeps the folder watcher on the
 * current root and tells event handlers about DLC packs. Init runs the whole sequence, while
 * SetRootFolder and SetDlcMode later repeat the steps they affect. The registry lock is held here
 * for short blocks and released before the next method runs, because a thread cannot lock a
 * std::shared_mutex it already holds.
 */
#include "vfs/ResourceManager.h"

#include "vfs/HandlerList.h"
#include "vfs/Path.h"
#include "vfs/SpecialFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
    using SharedLock = std::shared_lock<std::shared_mutex>;
    using ExclusiveLock = std::unique_lock<std::shared_mutex>;

    void ReportWatchFailure(const String& folder, int error)
    {
        // inotify reports a used-up watch limit as ENOSPC, whose standard text speaks of a full
        // device and would mislead here.
        if (error == ENOSPC)
            std::fprintf(stderr,
                         "Watching [%s] failed: the per-user inotify watch limit (fs.inotify.max_user_watches) "
                         "is reached\n",
                         folder.CStr());
        else
            std::fprintf(stderr, "Watching [%s] failed: %s\n", folder.CStr(), std::strerror(error));
    }
}

ResourceManager::~ResourceManager()
{
    Shutdown();
}

// The order matters: ReadVfsIni only stores the DLC mode, which LoadDlcPacks then applies, and
// StartWatching needs the watcher from CreateWatcher. A vfs.ini that cannot be read does not stop
// the start.
void ResourceManager::Init()
{
    CreateWatcher();
    InitSpecialFolders();
    ClearMounts();
    LoadRootPacks();
    ReadVfsIni(String("vfs.ini"));
    LoadDlcPacks();
    StartWatching();
}

void ResourceManager::Shutdown()
{
    {
        ExclusiveLock lock(registry_);
        mounts_.clear();
        pack_.ClearMaps();
        packs_.clear();
    }
    // Reset after the registry lock is released, so a job that needs the lock is not blocked by
    // this thread.
    worker_.reset();
    if (watcher_)
    {
        watcher_->Stop();
        watcher_.reset();
    }
}

bool ResourceManager::StartWatching()
{
    if (!watcher_)
        return false;
    // A running watcher keeps its old folder, which is why a new root goes through
    // RestartWatching.
    if (watcher_->IsWatching())
        return true;
    String folder;
    {
        SharedLock lock(registry_);
        folder = root_.GetRootPath();
    }
    if (folder.IsEmpty())
    {
        watchError_ = ENOENT;
        return false;
    }
    watcher_->SetDeliveryMode(DirectoryWatcher::kDeliverAtOnce);
    watcher_->SetRecursive(true);
    watcher_->SetFlags(0);
    watcher_->SetPath(folder);
    if (watcher_->Start())
    {
        watchError_ = 0;
        return true;
    }
    watchError_ = watcher_->GetStartError();
    ReportWatchFailure(folder, watchError_);
    return false;
}

void ResourceManager::StopWatching()
{
    if (watcher_ && watcher_->IsWatching())
        watcher_->Stop();
}

bool ResourceManager::RestartWatching()
{
    StopWatching();
    return StartWatching();
}

bool ResourceManager::IsWatching() const
{
    return watcher_ && watcher_->IsWatching();
}

bool ResourceManager::SetRootFolder(const String& path)
{
    // The root is a prefix of every physical path: without its separator
    // "a.txt" of the root "/game" would be "/gamea.txt".
    String root(path);
    if (!root.IsEmpty() && !Path::IsSeparatorChar(root[root.Length() - 1]))
        root.Append("/", 1);
    {
        ExclusiveLock lock(registry_);
        root_.SetRootPath(root);
    }
    RestartWatching();
    return true;
}

bool ResourceManager::SetDlcMode(std::int32_t mode)
{
    {
        ExclusiveLock lock(registry_);
        requestedDlcMode_ = mode;
        // The request is stored before this check, so a refused mode is tried again by the next
        // LoadDlcPacks.
        if (!dlc_.SetDlcMode(mode))
            return false;
    }
    LoadDlcPacks();
    return true;
}

// SO_ANY only skips the sort after the search. ListFolder has already ordered the names, so packs
// are loaded in the same order each time.
std::vector<FileInfo> ResourceManager::ListFiles(const char* folder)
{
    FileQuery query;
    query.path = String(folder);
    query.type = ST_FILE;
    query.recursion = SO_FLAT;
    query.order = SO_ANY;
    std::vector<FileInfo> files;
    FindFiles(query, files);
    return files;
}

void ResourceManager::LoadRootPacks()
{
    for (const FileInfo& file : ListFiles("root://"))
    {
        if (Path::HasExtension(file.name, String("mod")))
            LoadAndRegisterPack(file.name);
    }
}

void ResourceManager::LoadDlcPacks()
{
    {
        ExclusiveLock lock(registry_);
        if (!dlc_.SetDlcMode(requestedDlcMode_))
            return;
    }
    const std::vector<FileInfo> files = ListFiles("dlc://");
    for (const FileInfo& file : files)
    {
        if (Path::HasExtension(file.name, String("mod")))
            LoadDlcPack(file.name);
    }
    // Sent when the folder holds at least one file, whether or not a pack was loaded from it.
    if (!files.empty())
        SendEvent(FSE_DLC_SCANNED, String());
}

bool ResourceManager::LoadDlcPack(const String& manifestPath)
{
    if (!LoadAndRegisterPack(manifestPath))
        return false;
    SendEvent(FSE_DLC_PACK_LOADED, manifestPath);
    return true;
}

bool ResourceManager::AddEventHandler(const FileSystemEventHandler& handler)
{
    return HandlerList::AddUnique(eventHandlers_, handler);
}

bool ResourceManager::RemoveEventHandler(const FileSystemEventHandler& handler)
{
    return HandlerList::Remove(eventHandlers_, handler);
}

void ResourceManager::SendEvent(std::int32_t kind, const String& path)
{
    // The event lives only for this call, so a handler must not keep its pointer.
    const FileSystemEvent event{kind, path};
    // A handler may add or remove handlers: call those present now.
    const std::vector<FileSystemEventHandler> handlers = eventHandlers_;
    for (const FileSystemEventHandler& handler : handlers)
        handler.function(handler.userData, &event);
}
