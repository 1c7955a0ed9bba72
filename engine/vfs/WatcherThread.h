#pragma once

#include "vfs/FileSystemChangesRequest.h"

#include "core/String.h"
#include "platform/NativeThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The one thread per process that waits on every watched folder's change
// queue and calls the watchers back. It starts with the first watch and
// stops at process exit.
class WatcherThread
{
public:
    static WatcherThread& Get();

    // Watches the folder (and its subtree when recursive) and calls
    // callback(action, name, userData) on this thread for every change from
    // now on. Every watch is in place when it returns true; otherwise error
    // holds the errno of what failed.
    bool AddWatch(const String& folder, bool recursive, std::uint32_t filter, void* userData, ChangeCallback callback,
                  int& error);
    // Ends the watch that AddWatch set up with this folder and user data. No
    // callback for it starts after this returns true.
    bool RemoveWatch(const String& folder, void* userData);
    // Waits until no callback for userData is running, unless called from a
    // callback itself. For owners about to free userData.
    void WaitForDeliveries(void* userData);
    std::uint32_t GetRequestCount() const { return requestCount_.load(std::memory_order_acquire); }

    // Ends the thread, waiting up to a second for it; later watches fail.
    void Shutdown();

private:
    using RequestPointer = std::shared_ptr<FileSystemChangesRequest>;
    static constexpr unsigned kShutdownWaitMilliseconds = 1000;

    WatcherThread() = default;
    bool StartThread();
    static void Entry(void* self);
    void Run();
    void Wake();
    void Deliver(const RequestPointer& request, const FileSystemChangesRequest::Notification& notification);

    // The request list lock, "RequestsCS". Never held while a callback runs.
    std::mutex requestsLock_;
    std::condition_variable deliveryDone_;
    std::condition_variable threadEnded_;
    std::vector<RequestPointer> requests_;
    std::atomic<std::uint32_t> requestCount_{0};
    void* deliveringTo_ = nullptr;
    bool started_ = false;
    bool stop_ = false;
    bool ended_ = false;
    // An eventfd that wakes the thread when the list changes or it must stop.
    int wakeDescriptor_ = -1;
    NativeThread thread_;
};
