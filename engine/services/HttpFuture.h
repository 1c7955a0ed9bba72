#pragma once

#include "services/HttpResponse.h"

#include "core/ActiveJob.h"
#include "core/SharedRef.h"

// Where the worker leaves the response of an asynchronous call.
struct HttpResultHolder
{
    SharedRef<HttpResponse> response;
};

// What an asynchronous call answers. An empty future means nothing was
// queued. The response may be read once the call is done.
class HttpFuture
{
public:
    HttpFuture() = default;
    HttpFuture(const SharedRef<ActiveJob>& completion, const SharedRef<HttpResultHolder>& result)
        : completion_(completion), result_(result)
    {
    }

    bool IsEmpty() const { return !completion_ && !result_; }
    bool IsDone() const { return completion_ && completion_->IsSignalled(); }
    // Blocks until the call has run; returns at once for an empty future.
    void Wait() const;
    // Empty until the call has run.
    SharedRef<HttpResponse> GetResponse() const;

private:
    SharedRef<ActiveJob> completion_;
    SharedRef<HttpResultHolder> result_;
};
