#pragma once

#include "vfs/DirectoryWatcher.h"
#include "vfs/DlcProvider.h"
#include "vfs/FileQuery.h"
#include "vfs/FileStats.h"
#include "vfs/FileSystemEvent.h"
#include "vfs/HttpProvider.h"
#include "vfs/JobFuture.h"
#include "vfs/MountProvider.h"
#include "vfs/Pack.h"
#include "vfs/PackProvider.h"
#include "vfs/RefusalLog.h"
#include "vfs/ResolvedPath.h"
#include "vfs/RootProvider.h"
#include "vfs/SaveProvider.h"
#include "vfs/SymLink.h"
#include "vfs/SystemProvider.h"

#include "core/ActiveObject.h"
#include "core/MemoryStream.h"
#include "core/Stream.h"
#include "core/String.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

// The engine's single entry to files. A virtual path is a scheme, "://" and
// the path inside that scheme; it leads through the pack map, the providers
// and the symbolic links to a stream and a data-format code.
//
// Used from the main thread and from the render device's loader thread.
// Registration (links, mounts, roots, the DLC mode) takes the registry lock
// exclusively, every look-up shares it, so a loader never sees a table
// half-changed. A provider pointer handed out stays valid until its mount is
// removed.
class ResourceManager
{
public:
    ResourceManager();
    // Shuts down first.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Start-up, in this order: worker and watcher, special folders, default
    // roots, the root folder's packs, the root folder's "vfs.ini", the DLC
    // packs, watching the root folder. A step that fails leaves the rest to
    // run with what did succeed. Once, on the main thread.
    void Init();
    // Mounts and packs go, the worker and the watcher stop; providers and
    // links stay.
    void Shutdown();

    // Watches the root folder's tree; changes reach the watcher's handlers
    // at once, on the watcher thread. False without a watcher or when the
    // tree cannot be watched: GetWatchError tells why (ENOSPC: the per-user
    // inotify watch limit, fs.inotify.max_user_watches, was reached).
    bool StartWatching();
    void StopWatching();
    bool RestartWatching();
    bool IsWatching() const;
    // errno of the last failed StartWatching; 0 when it succeeded.
    int GetWatchError() const { return watchError_; }

    // The manifests ("*.mod") directly in the root folder, registered in
    // name order ignoring ASCII case: of equal aliases of equal priority,
    // the later name wins.
    void LoadRootPacks();
    // Applies the requested DLC mode, registers the manifests of its folder
    // in the same order and, when the folder held any file, sends
    // FSE_DLC_SCANNED.
    void LoadDlcPacks();
    void RescanDlc() { LoadDlcPacks(); }
    // False for an empty path, a manifest already registered or one that
    // does not load; sends FSE_DLC_PACK_LOADED when it registers.
    bool LoadDlcPack(const String& manifestPath);

    // "vfs.ini": symbolic links (a prefix already linked keeps its first
    // source), the DLC mode to request, extra manifests to register and
    // archives to preload. False when it cannot be opened or is not a
    // "VFSC" document.
    bool ReadVfsIni(const String& path);
    // Writes the links, the DLC provider's mode and every registered pack's
    // manifest, keeping the certificate and version the last read found.
    bool WriteVfsIni(const String& path);

    // Handlers of file-system events, called on the thread that sends them
    // in the order added. False for a null function or a handler already
    // added.
    bool AddEventHandler(const FileSystemEventHandler& handler);
    bool RemoveEventHandler(const FileSystemEventHandler& handler);

    static bool IsReadMode(std::uint32_t mode);
    static bool IsWriteMode(std::uint32_t mode);

    // The empty scheme gives the root provider; otherwise the first provider
    // of that name in the order pack, root, system, save, dlc, http, mounts.
    FileSystemProvider* FindProvider(const String& scheme) const;
    // An unknown scheme goes through the first symbolic link of that prefix,
    // else to the root provider. Fails (null provider) when the provider
    // refuses the mode or the path would leave the provider's root.
    ResolvedPath ResolveProvider(const String& path, std::uint32_t mode) const;
    bool CanRead(const String& scheme) const;
    bool CanWrite(const String& scheme) const;
    // Empty for an empty or unknown scheme.
    String GetRootPath(const String& scheme) const;
    // The scheme text replaced by its provider's root, without pack map or
    // links; empty for an empty path or one that would leave the root.
    String GetProviderRootOf(const String& path) const;
    // A physical path as a path of the first provider whose root it contains
    // (root, save, dlc, mounts), else as a "system://" path.
    String ToVirtualPath(const String& path) const;
    // Whether a physical path lies inside a folder the engine was given: the
    // root of the root, save or DLC scheme or of a mount, or the folder a
    // symbolic link stands for.
    bool IsInsideGivenFolder(const String& physicalPath) const;

    // False, and nothing added, when a link with that prefix exists.
    bool AddSymLink(const String& prefix, const String& source);
    bool RemoveSymLink(const String& prefix);
    bool HasSymLink(const String& prefix) const;
    std::optional<SymLink> FindSymLink(const String& prefix) const;

    // Opens the file for one of the four modes. format is a PT_ value: for
    // reads PT_UNKNOWN asks for detection and any other value except
    // PT_NOTNEEDED must match the file; on success it holds the file's
    // format. Writes create the missing folders of the path first.
    bool Open(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream, std::int32_t& format);
    // Opens for writing (kWrite) so that a file on disk keeps its old bytes
    // until the stream closes and the new file takes its place in one step:
    // for documents that must never be found half written. A pack entry is
    // written in place as by Open.
    bool OpenReplacing(const String& path, std::unique_ptr<Stream>& stream, std::int32_t& format);
    bool FileExists(const String& path, bool packOnly) const;
    // Whether the path names a file as if no pack entry shadowed it: one of
    // the game's own, not a mod's.
    bool FileExistsBeneathPacks(const String& path) const;
    // Opens for reading (kRead or kReadAsync) the file the path names as if
    // no pack entry shadowed it, read as it is; null when there is none.
    std::unique_ptr<Stream> OpenBeneathPacks(const String& path, std::uint32_t mode);
    bool DirectoryExists(const String& path) const;
    // Creates every missing folder of the path, outermost first; the text
    // after the last separator is taken as a file name.
    bool CreateDirectories(const String& path) const;
    // The stored format of a pack entry, else the format of the file's first
    // bytes; PT_NOTNEEDED when it cannot be opened.
    std::int32_t DetectFileFormat(const String& path);
    static std::int32_t DetectDataFormat(const void* bytes, std::uint64_t length);
    // Whether a read of a pack entry stored with storedFormat may go on;
    // PT_UNKNOWN becomes the stored format.
    static bool CheckPackEntryFormat(std::int32_t storedFormat, std::int32_t& format);

    // Resets the default roots: the root folder when it is empty, the save
    // folder, and the DLC provider to its default folder with every access.
    void ClearMounts();
    // Adds a copy; false when the name is the root's, the system's or that of
    // a mount already added.
    bool AddMount(const MountProvider& mount);
    bool RemoveMount(const String& name);
    // Restarts a running watch on the new folder.
    bool SetRootFolder(const String& path);
    // Remembers the mode, moves the DLC provider to its folder and loads the
    // DLC packs there; false, and no packs loaded, when the move fails.
    bool SetDlcMode(std::int32_t mode);
    std::int32_t GetRequestedDlcMode() const;
    // For start-up settings such as the DLC provider's write check; not
    // while loaders run.
    DlcProvider& GetDlcProvider() { return dlc_; }
    // How "http://" files are opened; an empty opener makes them unreadable.
    void SetHttpStreamOpener(HttpProvider::StreamOpener opener);

    // Pack manifests. The pack a manifest gives is not registered yet.
    std::unique_ptr<Pack> LoadPackManifest(const String& path);
    bool WritePackManifest(const String& path, const Pack* pack);
    // True for the extension "mod" without opening the file; otherwise
    // whether the file is a "VFSM" document.
    bool IsPackManifest(const String& path);

    // Registered packs belong to the resource manager and their entries
    // shadow files of every scheme by alias, the highest priority winning.
    // False for null or a pack already registered (the caller keeps it).
    bool RegisterPack(std::unique_ptr<Pack>& pack);
    bool LoadAndRegisterPack(const String& manifestPath);
    Pack* FindPack(const String& manifestPath) const;
    bool IsPackRegistered(const String& manifestPath) const;
    bool UnregisterPack(Pack* pack);
    bool UnregisterPack(const String& manifestPath);
    // Unregisters without deleting: the pack goes back to the caller.
    std::unique_ptr<Pack> DetachPack(Pack* pack);
    std::unique_ptr<Pack> DetachPack(const String& manifestPath);
    // Reads the pack's manifest again and puts the new pack in its place.
    bool ReloadPack(Pack* pack);
    bool ReloadPack(const String& manifestPath);
    PackEntry* FindPackEntry(const String& path) const;
    // The manifest of the registered pack whose entry the path reads; empty
    // when no entry shadows the path.
    String FindPackManifestOf(const String& path) const;
    // All bits set when the path is no pack entry.
    std::uint64_t GetPackEntrySize(const String& path) const;
    std::size_t GetPackCount() const;
    Pack* GetPack(std::size_t index) const;

    // Reads an archive (at most 4 GiB) into memory; entry streams then read
    // from there. A released archive is freed by the purge once no entry
    // stream reads it.
    bool PreloadArchive(const String& path);
    bool IsArchivePreloaded(const String& path) const;
    bool ReleaseArchive(const String& path);
    void PurgeArchives() { pack_.Archives().Purge(); }

    // First 8 bytes of the MD5 digest of the file's content; 0 when it
    // cannot be read.
    std::uint64_t ComputeFileId(const String& path);
    // Whether the archive's identifier and size are those its manifest
    // states. Checks integrity against mistakes, not authenticity.
    bool VerifyArchive(const String& manifestPath, const String& archivePath);

    // A pack entry's source; else the resolved physical path, or empty.
    String GetPhysicalPath(const String& path) const;
    // The whole file into an engine-heap buffer that then belongs to the
    // caller, followed by zeroBytes zero bytes (a terminator for texts);
    // false (null, 0) for an empty or unreadable file, and for one larger
    // than the read limit. A remote file is read until its stream ends, in a
    // block that grows as its bytes arrive.
    bool ReadFile(const String& path, void*& buffer, std::uint64_t& size, std::size_t zeroBytes = 0);
    // Largest file ReadFile takes.
    static constexpr std::uint64_t kDefaultReadFileLimit = 0xFFFFFFFFu;
    void SetReadFileLimit(std::uint64_t limit) { readFileLimit_.store(limit); }
    std::uint64_t GetReadFileLimit() const { return readFileLimit_.load(); }

    // The worker for background jobs and the directory watcher (stopped).
    void CreateWatcher();
    // Once per frame: pending asynchronous transfers, the purge of released
    // archives, and the watcher's queued changes.
    bool Update(float frameTime);
    // The entries of the query's folder (depth first with recursion, each
    // folder before its content, at any depth; links to folders are not
    // followed and no folder is listed twice). False for an invalid query
    // and for an empty sorted result.
    bool FindFiles(const FileQuery& query, std::vector<FileInfo>& results);
    // Run ComputeFileId or VerifyArchive on the worker; empty without one.
    JobFuture<std::uint64_t> ComputeFileIdAsync(const String& path);
    JobFuture<bool> VerifyArchiveAsync(const String& manifestPath, const String& archivePath);

    using ChangeHandlerEntry = DirectoryWatcherBase::ChangeHandlerEntry;
    using RenameHandlerEntry = DirectoryWatcherBase::RenameHandlerEntry;
    // Each list holds one handler: adding to a list that has one, a null
    // function, or (for the watcher's lists) having no watcher answers false.
    bool AddWatcherChangeHandler(const ChangeHandlerEntry& handler);
    bool RemoveWatcherChangeHandler(const ChangeHandlerEntry& handler);
    bool AddWatcherRenameHandler(const RenameHandlerEntry& handler);
    bool RemoveWatcherRenameHandler(const RenameHandlerEntry& handler);
    bool AddChangeHandler(const ChangeHandlerEntry& handler);
    bool RemoveChangeHandler(const ChangeHandlerEntry& handler);

    void EnableFileStats() { fileStats_.Enable(true); }
    void DisableFileStats() { fileStats_.Enable(false); }
    FileStats& GetFileStats() { return fileStats_; }
    // True without writing when no read was counted.
    bool WriteFileStats(const String& path);
    // To "root://filestats_<local time>.log".
    bool SaveFileStats();
    bool LoadFileStats(const String& path);

    // False for pack entries; resolved for writing.
    bool DeleteFile(const String& path);
    // Recursive: the content first, deepest first, links to folders removed
    // as links and never followed. A path that is itself a link to a folder
    // removes the link only. False for pack folders.
    bool DeleteDirectory(const String& path, bool recursive);
    // From the path's provider; pack entries are not consulted.
    bool GetFileInfo(const String& path, FileInfo& info);
    // One field of GetFileInfo each: 0, or FT_UNKNOWN for the type, when it fails.
    std::uint64_t GetFileInfoSize(const String& path);
    std::uint64_t GetFileCreationTime(const String& path);
    std::uint64_t GetFileModificationTime(const String& path);
    std::uint64_t GetFileAccessTime(const String& path);
    std::int32_t GetFileType(const String& path);
    // A pack entry's readable size, else the provider's.
    std::uint64_t GetFileSize(const String& path);
    // A pack entry's stored identifier, else that of the file's content.
    std::uint64_t GetContentId(const String& path);
    bool GetFreeSpace(const String& path, FreeSpace& space);
    // The physical path with its NUL, when it fits.
    bool CopyPhysicalPath(const String& path, char* buffer, std::size_t capacity) const;
    bool WriteFile(const String& path, const void* data, std::uint64_t size);
    // The whole file (at most 4 GiB) in a read stream that owns its bytes;
    // an asynchronous read gives up after about 30 s of waiting.
    std::unique_ptr<MemoryStream> ReadWholeFile(const String& path);
    // The same read on the calling thread, without the file system's
    // asynchronous reads, which only the main thread drives: for a loader
    // thread as well.
    std::unique_ptr<MemoryStream> ReadWholeFileNow(const String& path);
    // The same for the file the path names in its file system, as if no pack
    // entry shadowed it: the file a mod's entry stands in for. Null when
    // there is none, it is empty or it cannot be read.
    std::unique_ptr<MemoryStream> ReadWholeFileBeneathPacks(const String& path);
    // Says on stderr that a file could not be read, unless it was said
    // before, and keeps it for the player to be told of; the game takes the
    // files kept with TakeUnreadFiles. Any thread.
    void ReportUnreadFile(const UnreadFile& file) { refusals_.Report(file); }
    std::vector<UnreadFile> TakeUnreadFiles() { return refusals_.TakeUnread(); }

private:
    void SendEvent(std::int32_t kind, const String& path);
    // The files directly in the folder. Disk listings come with lower-case
    // names in byte order, so manifests register alike on every install.
    std::vector<FileInfo> ListFiles(const char* folder);
    template <typename Field>
    Field InfoField(const String& path, Field FileInfo::*field, Field fallback);
    bool WaitForTransfer(const String& path, Stream& stream, std::uint32_t length);
    bool DirectoryExistsInPack(const String& path) const;
    struct SearchWalk;
    // Lists a folder once per walk: false, and nothing listed, when the walk
    // has been in it already.
    bool ListFolder(const String& path, SearchWalk& walk, std::vector<FileInfo>& entries, std::vector<bool>& linked);
    void Search(const String& folder, SearchWalk& walk);
    // Handler lists are read by the watcher thread: it is stopped around a change.
    template <typename Change>
    bool ChangeWatcherLists(Change change);
    static void OnPackEvent(void* self, const PackEvent* event);
    void Attach(Pack& pack);
    void RebuildPackMaps();
    // Registered pack with that manifest key; packs_.end() when none.
    std::vector<std::unique_ptr<Pack>>::const_iterator FindRegistered(const Pack* pack) const;
    std::vector<std::unique_ptr<Pack>>::const_iterator FindRegistered(std::uint64_t manifestKey) const;

    FileSystemProvider* Find(const String& scheme) const;
    ResolvedPath Resolve(const String& path, std::uint32_t mode) const;
    ResolvedPath ResolveEntrySource(const PackEntry& entry, std::uint32_t mode);
    bool HasDirectory(const String& path) const;
    bool MakeDirectories(const String& path) const;
    // Counts successful opens while the statistics are on.
    bool OpenFile(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream, std::int32_t& format,
                  bool replaceOnClose = false);
    bool OpenUncounted(const String& path, std::uint32_t mode, std::unique_ptr<Stream>& stream, std::int32_t& format,
                       bool replaceOnClose = false);
    std::int32_t DetectFormat(const String& path);
    // Samples the first bytes of the stream; leaves it wherever sampling ended.
    static std::int32_t DetectStreamFormat(Stream& stream);
    const SymLink* FindLink(const String& prefix) const;
    // The manifest of the registered pack that holds the entry; empty when
    // none does. The registry is held.
    String ManifestHolding(const PackEntry* entry) const;
    // Names the entry and the manifest it came from. The entry is compared,
    // never read: its pack may be gone by the time a stream finds damage.
    void ReportDamagedEntry(const PackEntry* entry, const String& alias, const char* why, bool registryHeld);

    mutable std::shared_mutex registry_;
    // First, so that it goes last.
    std::vector<FileSystemEventHandler> eventHandlers_;
    RootProvider root_;
    SystemProvider system_;
    PackProvider pack_;
    SaveProvider save_;
    HttpProvider http_;
    DlcProvider dlc_;
    std::int32_t requestedDlcMode_ = DM_DEFAULT;
    std::vector<std::unique_ptr<MountProvider>> mounts_;
    std::vector<SymLink> symLinks_;
    std::vector<std::unique_ptr<Pack>> packs_;
    // What the last read vfs.ini's header said, for writing it back.
    std::uint64_t vfsProviderCert_ = ~std::uint64_t{0};
    std::uint32_t vfsVersion_ = 0;
    FileStats fileStats_;
    std::atomic<std::uint64_t> readFileLimit_{kDefaultReadFileLimit};
    std::vector<ChangeHandlerEntry> changeHandlers_;
    RefusalLog refusals_;
    // Last, so that they go first: jobs and handlers still use the rest.
    std::unique_ptr<DirectoryWatcher> watcher_;
    std::unique_ptr<ActiveObject> worker_;
    int watchError_ = 0;
};

// The process's resource manager, made on first use.
ResourceManager& GetResourceManager();
