/*
 * Turns change notices from the watcher thread into normalized, filtered records, and dispatches
 * them at once or queues them for Update. Start registers the watcher with that thread and Stop
 * removes it. Path, flags and recursion are part of the registration, so changing them while
 * watching means stopping, storing and starting again. One lock guards the settings and the
 * queues, and methods holding it call others that take it again.
 */
#include "vfs/DirectoryWatcher.h"

#include "vfs/FileSystemChangesRequest.h"
#include "vfs/Path.h"
#include "vfs/WatcherThread.h"

#include <new>
#include <string_view>

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::Create()
{
    return std::unique_ptr<DirectoryWatcher>(new (std::nothrow) DirectoryWatcher);
}

std::unique_ptr<DirectoryWatcher> DirectoryWatcher::Create(const String& path, const String& filter,
                                                           std::uint32_t flags, std::uint32_t recursiveValue,
                                                           std::uint32_t deliveryMode)
{
    // Null when the allocation failed. The setters only store here, as nothing is being watched
    // yet, so the caller still has to call Start.
    std::unique_ptr<DirectoryWatcher> watcher = Create();
    if (watcher)
    {
        watcher->SetPath(path);
        watcher->SetFilter(filter);
        watcher->SetFlags(flags);
        watcher->SetRecursiveValue(recursiveValue);
        watcher->SetDeliveryMode(deliveryMode);
    }
    return watcher;
}

DirectoryWatcher::DirectoryWatcher()
{
    lock_.Create();
}

DirectoryWatcher::~DirectoryWatcher()
{
    // Stopping comes first so that no new deliveries begin; the wait then covers those still using
    // this object.
    Stop();
    WatcherThread::Get().WaitForDeliveries(this);
}

// Flags 0x06 give 0x03; 0 selects all seven bits, whereas 0x01 alone gives an empty filter.
std::uint32_t DirectoryWatcher::NotificationFilterFor(std::uint32_t flags)
{
    if (flags == 0)
        return 0x7F;
    // Flag bits 1 to 7 map one lower; bit 0 and the rest mean nothing.
    return (flags >> 1) & 0x7F;
}

bool DirectoryWatcher::Start()
{
    CriticalSectionGuard guard(lock_);
    if (IsWatching())
        return true;
    // Fails without touching startError_, which keeps the result of the last registration attempt.
    if (path_.IsEmpty())
        return false;
    int error = 0;
    if (!WatcherThread::Get().AddWatch(path_, recursive_ == 1, NotificationFilterFor(flags_), this,
                                       &DirectoryWatcher::OnChangeCallback, error))
    {
        startError_.store(error);
        return false;
    }
    startError_.store(0);
    watching_.exchange(1);
    return true;
}

bool DirectoryWatcher::Stop()
{
    CriticalSectionGuard guard(lock_);
    if (!IsWatching())
        return true;
    // Needs the path that Start registered, so path_ must not change while watching. If removal
    // fails the watcher still counts as watching.
    if (!WatcherThread::Get().RemoveWatch(path_, this))
        return false;
    watching_.exchange(0);
    return true;
}

bool DirectoryWatcher::StopAndDrain()
{
    if (!Stop())
        return false;
    // Stop has let go of its lock by now; a delivery in progress may need that lock to filter or
    // queue its record.
    WatcherThread::Get().WaitForDeliveries(this);
    return true;
}

template <typename Store>
void DirectoryWatcher::ChangeWatchSetting(bool differs, Store store)
{
    CriticalSectionGuard guard(lock_);
    if (!differs)
        return;
    if (!IsWatching())
    {
        store();
        return;
    }
    // If stopping fails, the new setting is dropped and the old watch goes on. If only the restart
    // fails, the setting is kept and startError_ holds the code.
    if (Stop())
    {
        store();
        Start();
    }
}

void DirectoryWatcher::SetPath(const String& path)
{
    if (path.IsEmpty())
        return;
    // Taken before the comparison so that path_ cannot change until the new value is stored.
    // ChangeWatchSetting locks again on the same thread, so lock_ has to be re-entrant.
    CriticalSectionGuard guard(lock_);
    ChangeWatchSetting(!(path == path_), [&] { path_ = path; });
}

String DirectoryWatcher::GetPath()
{
    CriticalSectionGuard guard(lock_);
    return path_;
}

void DirectoryWatcher::SetFilter(const String& pattern)
{
    // No restart is needed, because the filter is applied in OnChange and is not part of the
    // registration.
    CriticalSectionGuard guard(lock_);
    if (!(pattern == filter_.GetPattern()))
        filter_.Compile(pattern);
}

String DirectoryWatcher::GetFilter()
{
    CriticalSectionGuard guard(lock_);
    return filter_.GetPattern();
}

void DirectoryWatcher::SetFlags(std::uint32_t flags)
{
    CriticalSectionGuard guard(lock_);
    ChangeWatchSetting(flags != flags_, [&] { flags_ = flags; });
}

std::uint32_t DirectoryWatcher::GetFlags()
{
    CriticalSectionGuard guard(lock_);
    return flags_;
}

void DirectoryWatcher::SetRecursiveValue(std::uint32_t value)
{
    CriticalSectionGuard guard(lock_);
    ChangeWatchSetting(value != recursive_, [&] { recursive_ = value; });
}

std::uint32_t DirectoryWatcher::GetRecursiveValue()
{
    CriticalSectionGuard guard(lock_);
    return recursive_;
}

bool DirectoryWatcher::Update(std::uint8_t kind)
{
    if (kind == CT_UNKNOWN)
        return false;
    const std::uint32_t mode = GetDeliveryMode();
    // Nothing waits in this mode, so there is nothing to do. The result tells whether the kind and
    // mode allow an update, not whether a record was dispatched.
    if (mode == kDeliverAtOnce)
        return true;
    if (mode != kDeliverQueued)
        return false;
    CriticalSectionGuard guard(lock_);
    // Handlers may call Update again: dispatch from copies, not the queues.
    if (kind == CT_RENAMED || kind == CT_ALL)
    {
        std::vector<RenameRecord> renames;
        renames.swap(queuedRenames_);
        for (const RenameRecord& record : renames)
            DispatchRename(record);
        if (kind == CT_RENAMED)
            return true;
    }
    // For CT_ALL the renames have already gone out, even those that arrived after some of these
    // changes.
    std::vector<ChangeRecord> changes;
    if (kind == CT_ALL)
        changes.swap(queuedChanges_);
    else
    {
        for (const ChangeRecord& record : queuedChanges_)
        {
            if (record.kind == kind)
                changes.push_back(record);
        }
    }
    for (const ChangeRecord& record : changes)
        DispatchChange(record);
    return true;
}

// Start registers this static function along with the object's pointer, which comes back as self.
void DirectoryWatcher::OnChangeCallback(std::uint32_t action, const char* name, void* self)
{
    static_cast<DirectoryWatcher*>(self)->OnChange(action, name);
}

void DirectoryWatcher::OnChange(std::uint32_t action, const char* name)
{
    String normalized(name);
    Path::Normalize(normalized);
    switch (action)
    {
    case FA_ADDED:
    case FA_REMOVED:
    case FA_MODIFIED:
        // The cast relies on these three actions having the same values as CT_CREATED, CT_DELETED
        // and CT_CHANGED.
        if (PassesFilter(normalized))
            DeliverChange(ChangeRecord{static_cast<std::uint8_t>(action), normalized});
        break;
    case FA_RENAMED_OLD_NAME:
    case FA_RENAMED_NEW_NAME:
        (action == FA_RENAMED_OLD_NAME ? renameBeingPaired_.oldName : renameBeingPaired_.newName) = normalized;
        // The two names arrive in separate calls, in either order. After old name "a.txt" alone
        // the pair waits; new name "b.txt" then completes it.
        if (renameBeingPaired_.oldName.IsEmpty() || renameBeingPaired_.newName.IsEmpty())
            break;
        // One matching name is enough, so a file renamed into or out of the filter is still
        // reported.
        if (PassesFilter(renameBeingPaired_.oldName) || PassesFilter(renameBeingPaired_.newName))
            DeliverRename(renameBeingPaired_);
        // Cleared even when the filter refused the pair, or the next rename would be joined to a
        // stale name.
        renameBeingPaired_ = RenameRecord();
        break;
    case FA_CHANGES_LOST:
        lostChanges_.fetch_add(1);
        break;
    default:
        break;
    }
}

bool DirectoryWatcher::PassesFilter(const String& name)
{
    // Keeps SetFilter from recompiling the pattern during the match.
    CriticalSectionGuard guard(lock_);
    return filter_.Matches(std::string_view(name.CStr(), name.Length()));
}

void DirectoryWatcher::DeliverChange(const ChangeRecord& record)
{
    // Read for each record, so a new mode applies from the next one; in a mode other than these
    // two the record is dropped.
    const std::uint32_t mode = GetDeliveryMode();
    if (mode == kDeliverAtOnce)
        DispatchChange(record);
    else if (mode == kDeliverQueued)
    {
        CriticalSectionGuard guard(lock_);
        queuedChanges_.push_back(record);
    }
}

void DirectoryWatcher::DeliverRename(const RenameRecord& record)
{
    const std::uint32_t mode = GetDeliveryMode();
    // Dispatched on the thread that reported the rename, without taking lock_ here.
    if (mode == kDeliverAtOnce)
        DispatchRename(record);
    else if (mode == kDeliverQueued)
    {
        CriticalSectionGuard guard(lock_);
        queuedRenames_.push_back(record);
    }
}
