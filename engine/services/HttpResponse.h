#pragma once

#include "services/HttpBody.h"
#include "services/HttpResponseHeaders.h"

#include "core/SharedRef.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Progress of a response's transfer.
namespace HttpTransferState
{
    constexpr int kNew = 0;
    constexpr int kStarted = 1;
    constexpr int kTransferred = 3;
    constexpr int kComplete = 5;
    constexpr int kFailed = 7;
    constexpr int kReceivingHeaders = 10;
    constexpr int kReceivingBody = 11;
}

// What came back, filled while the transfer runs. Other threads may read the
// state and the two counters meanwhile; everything else only once the state
// is kComplete or kFailed.
class HttpResponse
{
public:
    // Bodies larger than this are refused, which aborts the transfer.
    static constexpr std::uint32_t kDefaultBodyLimit = 256u * 1024u * 1024u;

    explicit HttpResponse(int status = 0);
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    // Drops the body and clears status, counters and state; the headers keep
    // what earlier transfers put into them.
    void Reset();

    int GetStatus() const { return status_; }
    const char* GetStatusName() const { return statusName_; }
    void SetStatus(int status);
    const HttpResponseHeaders& GetHeaders() const { return headers_; }
    HttpResponseHeaders& GetHeaders() { return headers_; }
    int GetState() const { return state_.load(std::memory_order_acquire); }
    void SetState(int state) { state_.store(state, std::memory_order_release); }
    int GetLastHeaderSize() const { return lastHeaderSize_.load(std::memory_order_relaxed); }
    int GetLastBlockSize() const { return lastBlockSize_.load(std::memory_order_relaxed); }
    void SetBody(const SharedRef<HttpBody>& body) { body_ = body; }
    SharedRef<HttpBody> GetBody() const { return body_; }
    std::uint32_t GetBodyLimit() const { return bodyLimit_; }
    void SetBodyLimit(std::uint32_t limit) { bodyLimit_ = limit; }

    // The transfer library's header and write functions, with the response
    // as their data. Both answer 42 without a response; an answer whose body
    // length is ambiguous and a block that cannot be stored answer 0, which
    // aborts the transfer.
    static std::size_t OnHeaderLine(const char* data, std::size_t size, std::size_t count, void* response);
    static std::size_t OnBodyData(const char* data, std::size_t size, std::size_t count, void* response);

private:
    bool StoreBlock(const char* data, std::size_t length);
    HttpBody* MakeBody(const char* data, int length) const;

    int status_ = 0;
    const char* statusName_;
    HttpResponseHeaders headers_;
    std::atomic<int> lastHeaderSize_{0};
    std::atomic<int> lastBlockSize_{0};
    std::atomic<int> state_{HttpTransferState::kNew};
    SharedRef<HttpBody> body_;
    std::uint32_t bodyLimit_ = kDefaultBodyLimit;
};
