#pragma once

#include "services/HttpBody.h"
#include "services/HttpFuture.h"
#include "services/HttpRequest.h"
#include "services/HttpResponse.h"
#include "services/HttpResponseHeaders.h"
#include "services/HttpTimeLimits.h"
#include "services/Uri.h"

#include "core/SharedRef.h"
#include "platform/BuildVersion.h"

#include <curl/curl.h>

#include <cstdint>

class HttpRequestManager;
class HttpTransferHandle;

// Protocol bits of the transfer library that the client looks for.
namespace HttpProtocol
{
    constexpr std::uint32_t kHttp = 0x1;
    constexpr std::uint32_t kHttps = 0x2;
}

// The process-wide HTTP client: the transfer library's one-time set-up on
// the engine heap, a pool of transfer handles, the shared request manager,
// synchronous calls on the caller's thread and asynchronous calls on one
// worker. Every entry point initialises on first use and may be called from
// any thread.
class HttpClient
{
public:
    // The identity every request carries.
    static constexpr const char* kUserAgent = BuildVersion::kUserAgent;
    // Redirects followed at most, and only to http or https.
    static constexpr long kMaxRedirects = 10;

    static bool Init();
    // The transfer library's protocol bits; 0 when initialisation fails.
    static std::uint32_t GetFeatureFlags();
    static bool IsProtocolSupported(std::uint32_t protocols);
    static bool IsHttpSupported() { return IsProtocolSupported(HttpProtocol::kHttp); }
    static int GetHttpVersion();

    // A handle from the pool, or a new one; null when none can be had.
    static HttpTransferHandle* AcquireHandle();
    // Resets a handed-out handle and returns it to the pool; anything else,
    // null included, is ignored.
    static void ReleaseHandle(HttpTransferHandle* handle);
    static std::uint32_t GetIdleHandleCount();
    static std::uint32_t GetInUseHandleCount();
    static HttpRequestManager* GetRequestManager();
    // Destroys the request manager.
    static bool Shutdown();
    static void FreeIdleHandles();

    // The limits that requests and streams take when they are made; a
    // change applies to those made afterwards.
    static HttpTimeLimits GetTimeLimits();
    static void SetTimeLimits(const HttpTimeLimits& limits);

    static const char* ErrorText(CURLcode code) { return curl_easy_strerror(code); }
    static const char* MultiErrorText(CURLMcode code) { return curl_multi_strerror(code); }
    // The names of the set feature bits, joined by " | ". The text lives in a
    // per-thread buffer that the thread's next call overwrites.
    static const char* FeatureNames(std::uint32_t features);
    static bool ParseHeaders(const char* line, int length, HttpResponseHeaders& headers);

    // Synchronous calls: status, 400 when refused or failed, 408 when a time
    // limit stopped the transfer, 1 without a usable client. An empty
    // address answers 400 and leaves the response.
    static int Options(const Uri& uri, HttpResponse& response);
    static int Head(const Uri& uri, HttpResponse& response);
    static int Get(const Uri& uri, HttpResponse& response);
    static int Delete(const Uri& uri, HttpResponse& response);
    static int Post(const Uri& uri, const SharedRef<HttpBody>& body, HttpResponse& response);
    static int Patch(const Uri& uri, const SharedRef<HttpBody>& body, HttpResponse& response);
    static int Put(const Uri& uri, const SharedRef<HttpBody>& body, HttpResponse& response);

    // Asynchronous calls on the worker; an empty future when there is no
    // worker or the address is empty. An empty response handle is replaced
    // by one the worker makes.
    static HttpFuture OptionsAsync(const Uri& uri);
    static HttpFuture HeadAsync(const Uri& uri);
    static HttpFuture DeleteAsync(const Uri& uri);
    static HttpFuture GetAsync(const Uri& uri, const SharedRef<HttpResponse>& response);
    static HttpFuture PostAsync(const Uri& uri, const SharedRef<HttpBody>& body,
                                const SharedRef<HttpResponse>& response);
    static HttpFuture PatchAsync(const Uri& uri, const SharedRef<HttpBody>& body,
                                 const SharedRef<HttpResponse>& response);
    static HttpFuture PutAsync(const Uri& uri, const SharedRef<HttpBody>& body,
                               const SharedRef<HttpResponse>& response);
    static HttpFuture QueueRequest(const SharedRef<HttpRequest>& request, const SharedRef<HttpResponse>& response);
    static bool CreateWorker();
    static bool DestroyWorker();
    static bool HasWorker();

    // 1 when a HEAD request answers 2xx, else 0.
    static int Probe(const Uri& uri);

private:
    static void AtExit();
    static int Call(const Uri& uri, int method, const SharedRef<HttpBody>& body, HttpResponse& response);
    static HttpFuture CallAsync(const Uri& uri, int method, const SharedRef<HttpBody>& body,
                                const SharedRef<HttpResponse>& response);
    static HttpFuture PostJob(const SharedRef<HttpRequest>& request, const SharedRef<HttpResponse>& response);
    static SharedRef<HttpResponse> RunRequest(const SharedRef<HttpRequest>& request,
                                              SharedRef<HttpResponse> response);
};
