#pragma once

#include "services/HttpTimeLimits.h"

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// Data callbacks of a transfer: function(context, data, size, count) answers
// how many bytes it took or gave.
struct HttpDataCallback
{
    void* context = nullptr;
    std::size_t (*function)(void* context, char* data, std::size_t size, std::size_t count) = nullptr;
};

// Progress callback: nonzero stops the transfer.
struct HttpProgressCallback
{
    void* context = nullptr;
    int (*function)(void* context, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                    curl_off_t uploaded) = nullptr;
};

// One pooled transfer of the transfer library (an easy handle) whose default
// options route its write, read, progress and header callbacks to the
// records below. Used by one thread at a time; the done state is set by the
// request manager's thread and may be read by any.
class HttpTransferHandle
{
public:
    HttpTransferHandle() : HttpTransferHandle(curl_easy_init()) {}
    // Takes ownership of the easy handle.
    explicit HttpTransferHandle(CURL* easy);
    ~HttpTransferHandle();
    HttpTransferHandle(const HttpTransferHandle&) = delete;
    HttpTransferHandle& operator=(const HttpTransferHandle&) = delete;

    CURL* GetEasy() const { return easy_; }
    CURLcode InstallDefaults();
    // Resets the easy handle, clears the callback records and the done state,
    // and installs the defaults again.
    void Reset();
    CURLcode SetOption64(CURLoption option, std::int64_t value);
    void ApplyTimeLimits(const HttpTimeLimits& limits);

    HttpDataCallback write;
    HttpDataCallback read;
    HttpProgressCallback progress;
    HttpDataCallback header;

    // Set when a transfer run through the request manager has ended.
    void MarkDone(CURLcode result);
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    CURLcode GetResult() const { return static_cast<CURLcode>(result_.load(std::memory_order_acquire)); }

    // The library's entry points. Write and read answer 42 without a handle
    // or callback; header accepts the line without a callback.
    static std::size_t ForwardWrite(char* data, std::size_t size, std::size_t count, void* handle);
    static std::size_t ForwardRead(char* buffer, std::size_t size, std::size_t count, void* handle);
    static int ForwardProgress(void* handle, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                               curl_off_t uploaded);
    static std::size_t ForwardHeader(char* line, std::size_t size, std::size_t count, void* handle);
    // Keeps the library's verbose output to itself.
    static int DebugSink(CURL* easy, curl_infotype type, char* data, std::size_t size, void* handle);

private:
    void ClearCallbacks();

    CURL* easy_ = nullptr;
    std::atomic<bool> done_{false};
    std::atomic<int> result_{CURLE_OK};
};
