/*
 * Waits for an asynchronous call and hands out its response once it is signalled.
 */
#include "services/HttpFuture.h"

void HttpFuture::Wait() const
{
    if (completion_)
        completion_->Wait();
}

SharedRef<HttpResponse> HttpFuture::GetResponse() const
{
    if (!IsDone() || !result_)
        return SharedRef<HttpResponse>();
    return result_->response;
}
