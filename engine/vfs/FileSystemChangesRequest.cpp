/*
 * Turns the raw inotify events of a folder, and of its sub-folders when recursive, into
 * notifications with relative names. Open creates the queue and the watches and has to succeed
 * first; ReadChanges then drains the queue into HandleEvent, which finds the folder's path in
 * folders_ by watch number. Kernel watches stay with a folder when it moves, so that map is
 * rewritten on renames and pruned on removals. A move arrives as two events, and pendingMove_
 * holds the first until the second, a later event or GiveUpStaleMove settles it.
 */
#include "vfs/FileSystemChangesRequest.h"

#include "platform/DebugOutput.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // The inotify events that carry each filter bit. Names are always
    // followed when recursive, to keep up with folders; what was not asked
    // for is dropped when reported.
    std::uint32_t MaskFor(std::uint32_t filter, bool recursive)
    {
        constexpr std::uint32_t kNameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
        // Never empty, so that the folder itself is always watched.
        std::uint32_t mask = IN_DELETE_SELF;
        // A recursive watch with only NF_SIZE still asks for name events, so that new folders get
        // watched; Emit then drops the names because neither name bit is set.
        if (recursive || (filter & (NF_FILE_NAME | NF_DIR_NAME)) != 0)
            mask |= kNameEvents;
        if (filter & NF_ATTRIBUTES)
            mask |= IN_ATTRIB;
        if (filter & NF_SIZE)
            mask |= IN_MODIFY;
        // Editors and writers are done with a file when they close it.
        if (filter & NF_LAST_WRITE)
            mask |= IN_MODIFY | IN_CLOSE_WRITE;
        if (filter & NF_LAST_ACCESS)
            mask |= IN_ACCESS;
        return mask;
    }

    std::string Child(const std::string& folder, std::string_view name)
    {
        return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
    }

    // The separator test keeps siblings apart: "maps/a" is under "maps", but "maps2" is not, since
    // its character at index 4 is '2'.
    bool IsUnder(const std::string& path, const std::string& folder)
    {
        return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                                  path[folder.size()] == '/');
    }
}

FileSystemChangesRequest::FileSystemChangesRequest(const String& folder, bool recursive, std::uint32_t filter,
                                                   ChangeCallback callback, void* userData)
    : folder_(folder), root_(folder.CStr(), folder.Length()), recursive_(recursive), filter_(filter),
      mask_(MaskFor(filter, recursive)), callback_(callback), userData_(userData)
{
    // "/data/" and "/data" name the same folder; the separator is added back.
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

FileSystemChangesRequest::~FileSystemChangesRequest()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

int FileSystemChangesRequest::Open()
{
    if (root_.empty())
        return ENOENT;
    // Non-blocking, because ReadChanges reads until the queue reports EAGAIN and would otherwise
    // hang on an empty one.
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0)
        return errno;
    buffer_.reset(new (std::nothrow) char[kBufferLength]);
    if (!buffer_)
        return ENOMEM;
    if (const int error = WatchFolder(std::string()))
        return error;
    return recursive_ ? WatchTree(std::string(), nullptr) : 0;
}

std::string FileSystemChangesRequest::FullPath(const std::string& relative) const
{
    if (relative.empty())
        return root_;
    return root_ == "/" ? root_ + relative : root_ + "/" + relative;
}

int FileSystemChangesRequest::WatchFolder(const std::string& relative)
{
    // Sub-folders reached through a link are not followed: that could loop.
    const std::uint32_t mask = mask_ | IN_ONLYDIR | (relative.empty() ? 0 : IN_DONT_FOLLOW);
    const int watch = inotify_add_watch(descriptor_, FullPath(relative).c_str(), mask);
    if (watch < 0)
        return errno;
    // inotify returns the same number for a folder it already watches, so a folder met both in a
    // listing and in an event just overwrites its entry.
    folders_[watch] = relative;
    return 0;
}

// Walks the tree with a list of folders still to read instead of recursion. Each folder gets its
// watch before it is listed, so an entry created in between still raises an event.
int FileSystemChangesRequest::WatchTree(const std::string& relative, std::vector<Notification>* report)
{
    std::vector<std::string> pending{relative};
    while (!pending.empty())
    {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        DIR* listing = opendir(FullPath(folder).c_str());
        // A folder that went away meanwhile has nothing left to watch.
        if (!listing)
            continue;
        while (const dirent* entry = readdir(listing))
        {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const std::string path = Child(folder, name);
            bool isFolder = entry->d_type == DT_DIR;
            struct stat status;
            // Some file systems leave the type unknown. lstat does not follow links, so a link to
            // a folder does not count as a folder here either.
            if (entry->d_type == DT_UNKNOWN && lstat(FullPath(path).c_str(), &status) == 0)
                isFolder = S_ISDIR(status.st_mode);
            if (report)
                Emit(FA_ADDED, path, isFolder, *report);
            if (!isFolder)
                continue;
            const int error = WatchFolder(path);
            if (error == 0)
                pending.push_back(path);
            else if (error != ENOENT)
            {
                closedir(listing);
                return error;
            }
        }
        closedir(listing);
    }
    return 0;
}

void FileSystemChangesRequest::WatchNewFolder(const std::string& relative, std::vector<Notification>* report,
                                              std::vector<Notification>& out)
{
    int error = WatchFolder(relative);
    // Whatever was put in the folder before its watch existed is listed.
    if (error == 0)
        error = WatchTree(relative, report);
    // After any other error part of the tree may go unwatched, so the receiver has to learn that
    // changes can be missing.
    if (error != 0 && error != ENOENT)
        out.push_back({FA_CHANGES_LOST, std::string()});
}

void FileSystemChangesRequest::ForgetTree(const std::string& relative)
{
    for (auto it = folders_.begin(); it != folders_.end();)
    {
        if (IsUnder(it->second, relative))
        {
            // The kernel would keep watching the folder at its new place. The removal queues an
            // IN_IGNORED event, which HandleEvent drops because the entry is already gone.
            inotify_rm_watch(descriptor_, it->first);
            it = folders_.erase(it);
        }
        else
            ++it;
    }
}

// Only the front of each path changes: renaming "a" to "b/c" turns "a/x" into "b/c/x", and "a"
// itself, with nothing left after the prefix, into "b/c".
void FileSystemChangesRequest::RenameTree(const std::string& from, const std::string& to)
{
    for (auto& [watch, path] : folders_)
    {
        if (IsUnder(path, from))
            path = to + path.substr(from.size());
    }
}

void FileSystemChangesRequest::ReadChanges(std::vector<Notification>& out)
{
    for (;;)
    {
        const ssize_t length = read(descriptor_, buffer_.get(), kBufferLength);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && errno != EAGAIN)
            DebugOutput::Write("[ERROR] FileSystemChangesRequest::BeginRead() - new issue call failed");
        if (length <= 0)
            return;
        const auto end = static_cast<std::size_t>(length);
        std::size_t offset = 0;
        while (end - offset >= sizeof(inotify_event))
        {
            inotify_event event;
            std::memcpy(&event, buffer_.get() + offset, sizeof(event));
            // A record is a header followed by event.len bytes of name. The loop condition
            // guarantees room for the header, so this subtraction cannot wrap.
            if (event.len > end - offset - sizeof(event))
                break;
            const char* name = buffer_.get() + offset + sizeof(event);
            // The name is padded with zeros up to event.len, so strnlen trims it: "a.txt" in 16
            // bytes gives 5 characters, while offset still advances by the 16-byte header plus 16.
            HandleEvent(event.mask, event.wd, event.cookie, std::string_view(name, strnlen(name, event.len)), out);
            offset += sizeof(event) + event.len;
        }
    }
}

void FileSystemChangesRequest::HandleEvent(std::uint32_t mask, int watch, std::uint32_t cookie,
                                           std::string_view name, std::vector<Notification>& out)
{
    // An overflow event belongs to no watch, so it is handled before the lookup. The second half
    // of a waiting move may be among the lost events, so that move is settled first.
    if (mask & IN_Q_OVERFLOW)
    {
        FlushPendingMove(out);
        out.push_back({FA_CHANGES_LOST, std::string()});
        return;
    }
    const auto folder = folders_.find(watch);
    if (mask & IN_IGNORED)
    {
        if (folder != folders_.end())
            folders_.erase(folder);
        return;
    }
    // Events of folders no longer watched, and of a watched folder itself.
    if (folder == folders_.end() || name.empty())
        return;
    // Built now, because settling a pending move below can erase entries of folders_.
    const std::string path = Child(folder->second, name);
    const bool isFolder = (mask & IN_ISDIR) != 0;

    // The two halves of a move arrive next to each other.
    if (mask & IN_MOVED_TO)
    {
        // Equal cookies mark the halves of one move: "a.txt" held from IN_MOVED_FROM and "b.txt"
        // arriving here give the old name, then the new one.
        if (pendingMove_ && pendingMove_->cookie == cookie)
        {
            Emit(FA_RENAMED_OLD_NAME, pendingMove_->name, isFolder, out);
            Emit(FA_RENAMED_NEW_NAME, path, isFolder, out);
            if (isFolder)
                RenameTree(pendingMove_->name, path);
            pendingMove_.reset();
            return;
        }
        FlushPendingMove(out);
        Emit(FA_ADDED, path, isFolder, out);
        if (isFolder && recursive_)
            WatchNewFolder(path, nullptr, out);
        return;
    }
    // Any other event that gets this far ends the wait, so the removal is reported ahead of what
    // happened after it.
    FlushPendingMove(out);
    if (mask & IN_MOVED_FROM)
        pendingMove_ = PendingMove{cookie, path, isFolder, std::chrono::steady_clock::now()};
    else if (mask & IN_CREATE)
    {
        Emit(FA_ADDED, path, isFolder, out);
        if (isFolder && recursive_)
            WatchNewFolder(path, &out, out);
    }
    else if (mask & IN_DELETE)
        Emit(FA_REMOVED, path, isFolder, out);
    else if (mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_ACCESS))
    {
        // A burst of writes to one file is one change.
        if (out.empty() || out.back().action != FA_MODIFIED || out.back().name != path)
            Emit(FA_MODIFIED, path, isFolder, out);
    }
}

void FileSystemChangesRequest::FlushPendingMove(std::vector<Notification>& out)
{
    if (!pendingMove_)
        return;
    // Moved out of the watched tree: gone as far as this watch can tell.
    Emit(FA_REMOVED, pendingMove_->name, pendingMove_->isFolder, out);
    if (pendingMove_->isFolder)
        ForgetTree(pendingMove_->name);
    pendingMove_.reset();
}

std::optional<std::chrono::steady_clock::duration> FileSystemChangesRequest::MovePairingLeft(
    std::chrono::steady_clock::time_point now) const
{
    if (!pendingMove_)
        return std::nullopt;
    // With the wait of 20 ms, 15 ms are left 5 ms after the first half; after 25 ms the result is
    // -5 ms, which GiveUpStaleMove takes as expired.
    return pendingMove_->since + kMovePairingWait - now;
}

void FileSystemChangesRequest::GiveUpStaleMove(std::chrono::steady_clock::time_point now,
                                               std::vector<Notification>& out)
{
    const auto left = MovePairingLeft(now);
    if (left && left->count() <= 0)
        FlushPendingMove(out);
}

void FileSystemChangesRequest::Emit(std::uint32_t action, const std::string& name, bool isFolder,
                                    std::vector<Notification>& out) const
{
    // Modifications need no check, because MaskFor asked the kernel only for the kinds wanted.
    const bool isNameChange = action != FA_MODIFIED;
    if (isNameChange && (filter_ & (isFolder ? NF_DIR_NAME : NF_FILE_NAME)) == 0)
        return;
    out.push_back({action, name});
}
