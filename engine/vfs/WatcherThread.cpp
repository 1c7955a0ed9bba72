/*
 * Runs one background thread that polls the change queues of all watched folders and calls their
 * callbacks. AddWatch and RemoveWatch edit requests_ under requestsLock_ and then write to an
 * eventfd, which makes Run leave poll and copy the list afresh. Callbacks run on the thread
 * without the lock, so they may add or remove watches themselves. An owner about to free its
 * userData calls RemoveWatch first and WaitForDeliveries after it.
 */
#include "vfs/WatcherThread.h"

#include "core/Thread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
    thread_local bool t_onWatcherThread = false;
    std::atomic<WatcherThread*> s_instance{nullptr};

    // Stops the thread as the process exits; the object itself stays, so
    // watchers destroyed later still find it.
    struct StopAtExit
    {
        ~StopAtExit()
        {
            // Reads the pointer instead of calling Get, so that exit does not create an instance
            // when nothing was ever watched.
            if (WatcherThread* watcherThread = s_instance.load())
                watcherThread->Shutdown();
        }
    } s_stopAtExit;
}

WatcherThread& WatcherThread::Get()
{
    static WatcherThread* const instance = [] {
        auto* made = new WatcherThread;
        s_instance.store(made);
        return made;
    }();
    return *instance;
}

bool WatcherThread::AddWatch(const String& folder, bool recursive, std::uint32_t filter, void* userData,
                             ChangeCallback callback, int& error)
{
    auto request = std::make_shared<FileSystemChangesRequest>(folder, recursive, filter, callback, userData);
    // Opened before the lock is taken, so a folder that cannot be watched fails with its own error
    // and does not start the thread.
    error = request->Open();
    if (error != 0)
        return false;
    {
        std::lock_guard<std::mutex> guard(requestsLock_);
        // The thread starts with the first watch. Its first pass needs this lock, so it cannot
        // copy the list before the request is in it.
        if (stop_ || (!started_ && !StartThread()))
        {
            error = EAGAIN;
            return false;
        }
        requests_.push_back(std::move(request));
        requestCount_.fetch_add(1, std::memory_order_acq_rel);
    }
    Wake();
    return true;
}

bool WatcherThread::StartThread()
{
    // Made before the thread starts, because Run polls it from its first pass. If the start fails
    // it is closed again and started_ stays false, so the next AddWatch tries afresh.
    wakeDescriptor_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeDescriptor_ < 0)
        return false;
    if (!thread_.Start(&WatcherThread::Entry, this, 0))
    {
        close(wakeDescriptor_);
        wakeDescriptor_ = -1;
        return false;
    }
    started_ = true;
    return true;
}

bool WatcherThread::RemoveWatch(const String& folder, void* userData)
{
    {
        std::lock_guard<std::mutex> guard(requestsLock_);
        if (!started_ || requestCount_.load(std::memory_order_acquire) == 0)
            return false;
        const auto found = std::find_if(requests_.begin(), requests_.end(), [&](const RequestPointer& request) {
            return request->UserData() == userData && request->Folder() == folder;
        });
        if (found == requests_.end())
            return false;
        // The thread may still hold the request for a moment; it closes the
        // queue when it lets go.
        requests_.erase(found);
        requestCount_.fetch_sub(1, std::memory_order_acq_rel);
    }
    Wake();
    return true;
}

void WatcherThread::WaitForDeliveries(void* userData)
{
    // A callback that waited for its own delivery to finish would block forever.
    if (t_onWatcherThread)
        return;
    std::unique_lock<std::mutex> lock(requestsLock_);
    deliveryDone_.wait(lock, [&] { return deliveringTo_ != userData; });
}

void WatcherThread::Shutdown()
{
    {
        std::lock_guard<std::mutex> guard(requestsLock_);
        if (!started_ || stop_)
            return;
        // Set under the lock, so of several callers just one goes on to wait and join.
        stop_ = true;
    }
    Wake();
    std::unique_lock<std::mutex> lock(requestsLock_);
    // A thread stuck in a callback is left behind rather than waited for.
    if (!threadEnded_.wait_for(lock, std::chrono::milliseconds(kShutdownWaitMilliseconds), [&] { return ended_; }))
        return;
    lock.unlock();
    // The wake descriptor stays open: a watcher stopping on another thread
    // during exit may still write to it.
    thread_.Join();
}

void WatcherThread::Wake()
{
    // Fails only when the counter is full, and then the thread is awake.
    const std::uint64_t one = 1;
    const ssize_t written = write(wakeDescriptor_, &one, sizeof(one));
    static_cast<void>(written);
}

void WatcherThread::Entry(void* self)
{
    t_onWatcherThread = true;
    SetDebuggerThreadName(kCallingThread, "DirectoryWatcher");
    static_cast<WatcherThread*>(self)->Run();
}

void WatcherThread::Run()
{
    std::vector<RequestPointer> watched;
    std::vector<pollfd> waits;
    std::vector<FileSystemChangesRequest::Notification> notifications;
    for (;;)
    {
        {
            std::lock_guard<std::mutex> guard(requestsLock_);
            if (stop_)
                break;
            // Polling works on a copy, so the lock is free while the thread sleeps. The shared
            // pointers keep each request and its descriptor alive through the pass even if it is
            // removed meanwhile.
            watched = requests_;
        }
        waits.assign(1, pollfd{wakeDescriptor_, POLLIN, 0});
        // Sleeps until a change or a command, or until a moved-away name
        // has waited long enough for its pair.
        int timeout = -1;
        const auto now = std::chrono::steady_clock::now();
        for (const RequestPointer& request : watched)
        {
            waits.push_back(pollfd{request->Descriptor(), POLLIN, 0});
            if (const auto left = request->MovePairingLeft(now))
            {
                // Rounded up, because 0.4 ms cut to 0 would make poll return at once, again and
                // again, until the time is over. An overdue pair gives 0, and the shortest wait
                // wins: 30 and 12 give 12.
                const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(*left).count();
                const int wait = static_cast<int>(std::max<std::int64_t>(0, milliseconds));
                timeout = timeout < 0 ? wait : std::min(timeout, wait);
            }
        }
        // An interrupted poll goes on with every revents still 0, so that pass handles just the
        // stale moves.
        if (poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR)
            break;
        if (waits[0].revents & POLLIN)
        {
            std::uint64_t count = 0;
            // The first read returns the sum of all pending wakes and resets it; the next fails
            // because the descriptor is non-blocking, which ends the loop.
            while (read(wakeDescriptor_, &count, sizeof(count)) > 0)
            {
            }
        }
        for (std::size_t i = 0; i < watched.size(); ++i)
        {
            notifications.clear();
            // Entry 0 is the wake descriptor, so request i has its result at i + 1.
            if (waits[i + 1].revents & POLLIN)
                watched[i]->ReadChanges(notifications);
            watched[i]->GiveUpStaleMove(std::chrono::steady_clock::now(), notifications);
            for (const auto& notification : notifications)
                Deliver(watched[i], notification);
        }
        // Removed requests close their queues here, on this thread.
        watched.clear();
    }
    watched.clear();
    std::lock_guard<std::mutex> guard(requestsLock_);
    requests_.clear();
    requestCount_.store(0, std::memory_order_release);
    // Also set when poll failed, so that later AddWatch calls are refused with EAGAIN instead of
    // joining a list nobody polls.
    stop_ = true;
    ended_ = true;
    threadEnded_.notify_all();
}

void WatcherThread::Deliver(const RequestPointer& request,
                            const FileSystemChangesRequest::Notification& notification)
{
    {
        std::lock_guard<std::mutex> guard(requestsLock_);
        // Checked for every notification, so a callback that removes its watch gets none of the
        // rest of the batch. The check and deliveringTo_ share one lock: after RemoveWatch, either
        // the request is no longer found here or WaitForDeliveries sees the delivery under way.
        const bool listed = std::find(requests_.begin(), requests_.end(), request) != requests_.end();
        if (!listed || stop_)
            return;
        deliveringTo_ = request->UserData();
    }
    request->Callback()(notification.action, notification.name.c_str(), request->UserData());
    {
        std::lock_guard<std::mutex> guard(requestsLock_);
        deliveringTo_ = nullptr;
    }
    deliveryDone_.notify_all();
}
