#include "services/HttpClient.h"
#include "services/HttpVocabulary.h"

#include "core/ActiveObject.h"
#include "core/CriticalSection.h"

namespace
{
    constexpr std::uint32_t kWorkerCapacity = 64;

    // The asynchronous calls' worker. Posting and destroying are serialised
    // so that a job is never posted to a worker being deleted.
    struct WorkerState
    {
        WorkerState() { lock.Create(); }

        CriticalSection lock;
        ActiveObject* worker = nullptr;
    };

    WorkerState& Worker()
    {
        static WorkerState state;
        return state;
    }

    // One queued call; it deletes itself once it has run.
    struct HttpJob
    {
        SharedRef<HttpRequest> request;
        SharedRef<HttpResponse> response;
        SharedRef<HttpResultHolder> result;
        SharedRef<HttpResponse> (*runner)(const SharedRef<HttpRequest>&, SharedRef<HttpResponse>) = nullptr;

        static void Run(void* object)
        {
            HttpJob* job = static_cast<HttpJob*>(object);
            if (job->result && job->runner != nullptr)
                job->result->response = job->runner(job->request, job->response);
            delete job;
        }
    };
}

int HttpClient::Call(const Uri& uri, int method, const SharedRef<HttpBody>& body, HttpResponse& response)
{
    if (uri.GetText().IsEmpty())
        return HttpAnswer::kRefused;
    HttpRequest request(uri, method);
    request.SetBody(body);
    return request.Execute(response);
}

int HttpClient::Options(const Uri& uri, HttpResponse& response)
{
    return Call(uri, HttpMethod::kOptions, SharedRef<HttpBody>(), response);
}

int HttpClient::Head(const Uri& uri, HttpResponse& response)
{
    return Call(uri, HttpMethod::kHead, SharedRef<HttpBody>(), response);
}

int HttpClient::Get(const Uri& uri, HttpResponse& response)
{
    return Call(uri, HttpMethod::kGet, SharedRef<HttpBody>(), response);
}

int HttpClient::Delete(const Uri& uri, HttpResponse& response)
{
    return Call(uri, HttpMethod::kDelete, SharedRef<HttpBody>(), response);
}

int HttpClient::Post(const Uri& uri, const SharedRef<HttpBody>& body, HttpResponse& response)
{
    return Call(uri, HttpMethod::kPost, body, response);
}

int HttpClient::Patch(const Uri& uri, const SharedRef<HttpBody>& body, HttpResponse& response)
{
    return Call(uri, HttpMethod::kPatch, body, response);
}

int HttpClient::Put(const Uri& uri, const SharedRef<HttpBody>& body, HttpResponse& response)
{
    return Call(uri, HttpMethod::kPut, body, response);
}

HttpFuture HttpClient::CallAsync(const Uri& uri, int method, const SharedRef<HttpBody>& body,
                                 const SharedRef<HttpResponse>& response)
{
    if (uri.GetText().IsEmpty())
        return HttpFuture();
    SharedRef<HttpRequest> request;
    if (!request.Reset(new HttpRequest(uri, method)) || !request)
        return HttpFuture();
    request->SetBody(body);
    return QueueRequest(request, response);
}

HttpFuture HttpClient::OptionsAsync(const Uri& uri)
{
    return CallAsync(uri, HttpMethod::kOptions, SharedRef<HttpBody>(), SharedRef<HttpResponse>());
}

HttpFuture HttpClient::HeadAsync(const Uri& uri)
{
    return CallAsync(uri, HttpMethod::kHead, SharedRef<HttpBody>(), SharedRef<HttpResponse>());
}

HttpFuture HttpClient::DeleteAsync(const Uri& uri)
{
    return CallAsync(uri, HttpMethod::kDelete, SharedRef<HttpBody>(), SharedRef<HttpResponse>());
}

HttpFuture HttpClient::GetAsync(const Uri& uri, const SharedRef<HttpResponse>& response)
{
    return CallAsync(uri, HttpMethod::kGet, SharedRef<HttpBody>(), response);
}

HttpFuture HttpClient::PostAsync(const Uri& uri, const SharedRef<HttpBody>& body,
                                 const SharedRef<HttpResponse>& response)
{
    return CallAsync(uri, HttpMethod::kPost, body, response);
}

HttpFuture HttpClient::PatchAsync(const Uri& uri, const SharedRef<HttpBody>& body,
                                  const SharedRef<HttpResponse>& response)
{
    return CallAsync(uri, HttpMethod::kPatch, body, response);
}

HttpFuture HttpClient::PutAsync(const Uri& uri, const SharedRef<HttpBody>& body,
                                const SharedRef<HttpResponse>& response)
{
    return CallAsync(uri, HttpMethod::kPut, body, response);
}

HttpFuture HttpClient::QueueRequest(const SharedRef<HttpRequest>& request, const SharedRef<HttpResponse>& response)
{
    if (!request)
        return HttpFuture();
    return PostJob(request, response);
}

HttpFuture HttpClient::PostJob(const SharedRef<HttpRequest>& request, const SharedRef<HttpResponse>& response)
{
    WorkerState& state = Worker();
    CriticalSectionGuard guard(state.lock);
    if (state.worker == nullptr)
        return HttpFuture();
    SharedRef<ActiveJob> completion;
    SharedRef<HttpResultHolder> result;
    if (!completion.Reset(new ActiveJob) || !completion || !result.Reset(new HttpResultHolder) || !result)
        return HttpFuture();
    HttpJob* job = new HttpJob{request, response, result, &HttpClient::RunRequest};
    if (job == nullptr)
        return HttpFuture();
    state.worker->Post(JobDelegate{job, &HttpJob::Run}, completion);
    return HttpFuture(completion, result);
}

SharedRef<HttpResponse> HttpClient::RunRequest(const SharedRef<HttpRequest>& request,
                                               SharedRef<HttpResponse> response)
{
    if (!response && (!response.Reset(new HttpResponse(0)) || !response))
        return response;
    request->Execute(*response);
    return response;
}

bool HttpClient::CreateWorker()
{
    WorkerState& state = Worker();
    CriticalSectionGuard guard(state.lock);
    if (state.worker == nullptr)
        state.worker = new ActiveObject(kWorkerCapacity);
    return state.worker != nullptr;
}

bool HttpClient::DestroyWorker()
{
    WorkerState& state = Worker();
    CriticalSectionGuard guard(state.lock);
    // Queued calls still run before the worker is gone.
    delete state.worker;
    state.worker = nullptr;
    return true;
}

bool HttpClient::HasWorker()
{
    WorkerState& state = Worker();
    CriticalSectionGuard guard(state.lock);
    return state.worker != nullptr;
}

int HttpClient::Probe(const Uri& uri)
{
    if (uri.GetText().IsEmpty())
        return 0;
    HttpResponse response(0);
    const int status = Head(uri, response);
    return status >= 200 && status <= 299 ? 1 : 0;
}
