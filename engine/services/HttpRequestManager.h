#pragma once

#include "core/CriticalSection.h"

#include <curl/curl.h>

#include <sys/select.h>
#include <sys/time.h>

#include <vector>

class HttpTransferHandle;

// Result codes of the manager beside the library's multi codes.
namespace HttpManagerResult
{
    constexpr int kOk = 0;
    constexpr int kNoMultiHandle = 1;
    constexpr int kBadArgument = 7;
}

// Runs many transfers together on one multi handle. Every operation is
// locked, so several threads may drive it; the waiting part of Wait runs
// outside the lock so that other threads can add and remove meanwhile.
class HttpRequestManager
{
public:
    HttpRequestManager() : HttpRequestManager(curl_multi_init()) {}
    // Takes ownership of the multi handle.
    explicit HttpRequestManager(CURLM* multi);
    ~HttpRequestManager();
    HttpRequestManager(const HttpRequestManager&) = delete;
    HttpRequestManager& operator=(const HttpRequestManager&) = delete;

    int AddHandle(HttpTransferHandle* handle);
    int RemoveHandle(HttpTransferHandle* handle);
    // One non-blocking step of every transfer; stores how many still run
    // and marks the handles whose transfer ended.
    int Perform(int* running);
    // Seconds and microseconds to wait at most before the next step.
    int GetTimeout(timeval* timeout);
    int GetFdSet(fd_set* readSet, fd_set* writeSet, fd_set* errorSet, int* highest);
    // Waits for network activity (100 ms when there is no descriptor to
    // watch), then one Perform.
    int Wait(int* running);
    // Lets a transfer that paused itself receive again; what it held back
    // may reach its write function before this returns.
    int Resume(HttpTransferHandle* handle);
    void Destroy();

private:
    CriticalSection lock_;
    CURLM* multi_ = nullptr;
    std::vector<HttpTransferHandle*> handles_;
};
