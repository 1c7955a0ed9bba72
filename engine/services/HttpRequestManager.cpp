/*
 * Drives a set of libcurl transfers through one multi handle. A caller adds handles and then calls
 * Wait or Perform repeatedly; Wait learns from GetTimeout and GetFdSet how long and on what to
 * sleep, and ends in Perform, which marks the finished transfers. lock_ guards multi_ and
 * handles_. The transfer handles are borrowed: they are detached here but not deleted.
 */
#include "services/HttpRequestManager.h"

#include "services/HttpTransferHandle.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace
{
    constexpr long kNoTimeoutSeconds = 60;
    constexpr long kShortTimeoutMs = 2000;
    constexpr long kIdleWaitMs = 100;
}

HttpRequestManager::HttpRequestManager(CURLM* multi) : multi_(multi)
{
    lock_.Create();
}

HttpRequestManager::~HttpRequestManager()
{
    Destroy();
}

int HttpRequestManager::AddHandle(HttpTransferHandle* handle)
{
    if (handle == nullptr)
        return HttpManagerResult::kBadArgument;
    CriticalSectionGuard guard(lock_);
    if (multi_ == nullptr)
        return HttpManagerResult::kNoMultiHandle;
    const CURLMcode result = curl_multi_add_handle(multi_, handle->GetEasy());
    // Only attached handles are recorded, because Destroy detaches what is listed. It calls
    // GetEasy on each entry, so a handle must be removed before it is deleted.
    if (result == CURLM_OK)
        handles_.push_back(handle);
    return result;
}

int HttpRequestManager::RemoveHandle(HttpTransferHandle* handle)
{
    if (handle == nullptr)
        return HttpManagerResult::kBadArgument;
    CriticalSectionGuard guard(lock_);
    if (multi_ == nullptr)
        return HttpManagerResult::kNoMultiHandle;
    const CURLMcode result = curl_multi_remove_handle(multi_, handle->GetEasy());
    if (result == CURLM_OK)
    {
        const auto found = std::find(handles_.begin(), handles_.end(), handle);
        if (found != handles_.end())
            handles_.erase(found);
    }
    return result;
}

int HttpRequestManager::Perform(int* running)
{
    if (running == nullptr)
        return HttpManagerResult::kBadArgument;
    CriticalSectionGuard guard(lock_);
    if (multi_ == nullptr)
        return HttpManagerResult::kNoMultiHandle;
    // Write and header functions run inside this call, on this thread and with lock_ held.
    const CURLMcode result = curl_multi_perform(multi_, running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message names only the easy handle, so its private pointer must be the owning
        // HttpTransferHandle. Marking does not detach it: it stays in handles_ until RemoveHandle
        // or Destroy.
        HttpTransferHandle* handle = nullptr;
        if (curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &handle) == CURLE_OK && handle != nullptr)
            handle->MarkDone(message->data.result);
    }
    return result;
}

int HttpRequestManager::GetTimeout(timeval* timeout)
{
    if (timeout == nullptr)
        return HttpManagerResult::kBadArgument;
    CriticalSectionGuard guard(lock_);
    if (multi_ == nullptr)
        return HttpManagerResult::kNoMultiHandle;
    timeout->tv_sec = kNoTimeoutSeconds;
    timeout->tv_usec = 0;
    long milliseconds = -1;
    const CURLMcode result = curl_multi_timeout(multi_, &milliseconds);
    if (result != CURLM_OK)
        return result;
    // The library answers -1 when it has no timeout set, and the 60 seconds stored above then
    // stand.
    if (milliseconds < 0)
        return CURLM_OK;
    // 1500 ms becomes 1 s and 500000 us. From 2000 ms up the wait is a flat second, so the caller
    // steps again earlier than the library asked.
    if (milliseconds < kShortTimeoutMs)
    {
        timeout->tv_sec = milliseconds / 1000;
        timeout->tv_usec = (milliseconds % 1000) * 1000;
    }
    else
    {
        timeout->tv_sec = 1;
    }
    return CURLM_OK;
}

int HttpRequestManager::GetFdSet(fd_set* readSet, fd_set* writeSet, fd_set* errorSet, int* highest)
{
    if (readSet == nullptr || writeSet == nullptr || errorSet == nullptr || highest == nullptr)
        return HttpManagerResult::kBadArgument;
    CriticalSectionGuard guard(lock_);
    if (multi_ == nullptr)
        return HttpManagerResult::kNoMultiHandle;
    return curl_multi_fdset(multi_, readSet, writeSet, errorSet, highest);
}

int HttpRequestManager::Wait(int* running)
{
    if (running == nullptr)
        return HttpManagerResult::kBadArgument;
    timeval timeout{};
    fd_set readSet;
    fd_set writeSet;
    fd_set errorSet;
    // curl_multi_fdset only adds descriptors, so the sets must be cleared beforehand.
    FD_ZERO(&readSet);
    FD_ZERO(&writeSet);
    FD_ZERO(&errorSet);
    int highest = -1;
    {
        // GetTimeout and GetFdSet take lock_ again, so it must let the same thread re-enter. The
        // block ends before the sleep to release it.
        CriticalSectionGuard guard(lock_);
        if (multi_ == nullptr)
            return HttpManagerResult::kNoMultiHandle;
        int result = GetTimeout(&timeout);
        if (result != CURLM_OK)
            return result;
        result = GetFdSet(&readSet, &writeSet, &errorSet, &highest);
        if (result != CURLM_OK)
            return result;
    }
    // The library has no descriptor to offer, so the computed timeout is not used here; select
    // with empty sets could sleep for the full 60 seconds.
    if (highest == -1)
    {
        const timespec idle{0, kIdleWaitMs * 1000000L};
        nanosleep(&idle, nullptr);
    }
    else if (select(highest + 1, &readSet, &writeSet, &errorSet, &timeout) < 0)
    {
        // Another thread may have closed a watched descriptor meanwhile, or
        // a signal came: both only mean that it is time to step again.
        if (errno != EBADF && errno != EINTR)
            return HttpManagerResult::kBadArgument;
    }
    return Perform(running);
}

int HttpRequestManager::Resume(HttpTransferHandle* handle)
{
    if (handle == nullptr)
        return HttpManagerResult::kBadArgument;
    CriticalSectionGuard guard(lock_);
    if (multi_ == nullptr)
        return HttpManagerResult::kNoMultiHandle;
    // curl_easy_pause answers with an easy code, which must not be mixed with multi codes, so a
    // failure is mapped to one of the latter.
    return curl_easy_pause(handle->GetEasy(), CURLPAUSE_CONT) == CURLE_OK ? CURLM_OK : CURLM_INTERNAL_ERROR;
}

void HttpRequestManager::Destroy()
{
    CriticalSectionGuard guard(lock_);
    if (multi_ == nullptr)
        return;
    // The easy handles are detached before the multi handle is cleaned up, so they can still be
    // used or freed by their owners.
    for (HttpTransferHandle* handle : handles_)
        curl_multi_remove_handle(multi_, handle->GetEasy());
    handles_.clear();
    handles_.shrink_to_fit();
    curl_multi_cleanup(multi_);
    // The null makes a second Destroy, such as the destructor's, return early.
    multi_ = nullptr;
}
