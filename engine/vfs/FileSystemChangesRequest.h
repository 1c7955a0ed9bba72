#pragma once

#include "core/String.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What a request reports to its callback for one name.
enum FileAction : std::uint32_t
{
    FA_ADDED = 1,
    FA_REMOVED = 2,
    FA_MODIFIED = 3,
    FA_RENAMED_OLD_NAME = 4,
    FA_RENAMED_NEW_NAME = 5,
    // Changes were lost: the system's queue overflowed or a new sub-folder
    // could not be watched. The name is empty.
    FA_CHANGES_LOST = 6,
};

// Notification filter bits: which changes a watch asks for.
enum NotifyFilter : std::uint32_t
{
    NF_FILE_NAME = 0x01,
    NF_DIR_NAME = 0x02,
    NF_ATTRIBUTES = 0x04,
    NF_SIZE = 0x08,
    NF_LAST_WRITE = 0x10,
    NF_LAST_ACCESS = 0x20,
    NF_CREATION = 0x40,
};

using ChangeCallback = void (*)(std::uint32_t action, const char* name, void* userData);

// One watched folder: an inotify queue of its own with a watch on the folder
// and, when recursive, on every folder below it, followed as folders come,
// go and move. Names are UTF-8, relative to the folder, with '/' between.
// Used by the watcher thread only once Open succeeded.
class FileSystemChangesRequest
{
public:
    struct Notification
    {
        std::uint32_t action;
        std::string name;
    };

    static constexpr std::uint32_t kBufferLength = 0x10000;
    // How long a moved-away name waits for its new name before it counts as
    // removed from the folder.
    static constexpr std::chrono::milliseconds kMovePairingWait{20};

    FileSystemChangesRequest(const String& folder, bool recursive, std::uint32_t filter, ChangeCallback callback,
                             void* userData);
    ~FileSystemChangesRequest();
    FileSystemChangesRequest(const FileSystemChangesRequest&) = delete;
    FileSystemChangesRequest& operator=(const FileSystemChangesRequest&) = delete;

    // Sets up every watch; 0 or the errno of the failure (ENOSPC: the
    // per-user watch limit was reached).
    int Open();
    int Descriptor() const { return descriptor_; }
    const String& Folder() const { return folder_; }
    ChangeCallback Callback() const { return callback_; }
    void* UserData() const { return userData_; }

    // Reads everything queued and appends what it means to out.
    void ReadChanges(std::vector<Notification>& out);
    // A moved-away name still waiting for its pair: how long until it is
    // given up (zero or less: now). Empty when none waits.
    std::optional<std::chrono::steady_clock::duration> MovePairingLeft(std::chrono::steady_clock::time_point now) const;
    void GiveUpStaleMove(std::chrono::steady_clock::time_point now, std::vector<Notification>& out);

private:
    struct PendingMove
    {
        std::uint32_t cookie;
        std::string name;
        bool isFolder;
        std::chrono::steady_clock::time_point since;
    };

    std::string FullPath(const std::string& relative) const;
    int WatchFolder(const std::string& relative);
    // Watches every folder below relative; with report, also lists what it
    // finds there as added.
    int WatchTree(const std::string& relative, std::vector<Notification>* report);
    void WatchNewFolder(const std::string& relative, std::vector<Notification>* report,
                        std::vector<Notification>& out);
    void ForgetTree(const std::string& relative);
    void RenameTree(const std::string& from, const std::string& to);
    void HandleEvent(std::uint32_t mask, int watch, std::uint32_t cookie, std::string_view name,
                     std::vector<Notification>& out);
    void FlushPendingMove(std::vector<Notification>& out);
    void Emit(std::uint32_t action, const std::string& name, bool isFolder, std::vector<Notification>& out) const;

    String folder_;
    std::string root_;
    bool recursive_;
    std::uint32_t filter_;
    std::uint32_t mask_;
    ChangeCallback callback_;
    void* userData_;
    int descriptor_ = -1;
    std::unordered_map<int, std::string> folders_;
    std::optional<PendingMove> pendingMove_;
    std::unique_ptr<char[]> buffer_;
};
