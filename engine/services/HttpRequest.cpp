#include "services/HttpRequest.h"

#include "services/HttpClient.h"
#include "services/HttpResponse.h"
#include "services/HttpTransferHandle.h"
#include "services/HttpTransportPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>

namespace
{
    constexpr int kRefused = HttpAnswer::kRefused;
    constexpr int kNoClient = HttpAnswer::kNoClient;

    // A body being sent and how much of its announced size is still owed
    // (-1 when no size was announced).
    struct UploadSource
    {
        HttpBody* body = nullptr;
        std::int64_t left = -1;
    };

    // Never sends more than announced, and stops the transfer when the body
    // ends early: the server would otherwise wait for the rest forever.
    std::size_t HttpBodyReader(char* buffer, std::size_t size, std::size_t count, void* source)
    {
        UploadSource* upload = static_cast<UploadSource*>(source);
        if (upload == nullptr || upload->body == nullptr)
            return CURL_READFUNC_ABORT;
        std::size_t wanted = std::min<std::size_t>(size * count, 0x7FFFFFFF);
        if (upload->left >= 0)
            wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(upload->left));
        if (wanted == 0)
            return 0;
        const int read = upload->body->Read(buffer, static_cast<int>(wanted));
        if (read <= 0)
            return upload->left > 0 ? CURL_READFUNC_ABORT : 0;
        if (upload->left >= 0)
            upload->left -= read;
        return static_cast<std::size_t>(read);
    }

    bool Append(curl_slist*& list, const char* line)
    {
        curl_slist* grown = curl_slist_append(list, line);
        if (grown == nullptr)
            return false;
        list = grown;
        return true;
    }

    bool AppendContentType(curl_slist*& list, const HttpBody& body)
    {
        // Form fields are the library's default for posted data.
        if (body.GetKind() == HttpContentType::kForm)
            return true;
        String line("Content-Type: ");
        line.Append(String(HttpContentTypeName(body.GetKind())));
        return Append(list, line.CStr());
    }

    // The body is streamed through the reader; its size, when known, is
    // announced up front. An empty Expect line keeps the library from
    // waiting for a 100 Continue.
    bool SetUpload(HttpTransferHandle& handle, HttpBody& body, CURLoption sizeOption, UploadSource& upload,
                   curl_slist*& headers)
    {
        CURL* easy = handle.GetEasy();
        upload.body = &body;
        upload.left = body.GetSize();
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, &HttpBodyReader);
        curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
        handle.SetOption64(sizeOption, upload.left);
        return Append(headers, "Expect:") && AppendContentType(headers, body);
    }

    // Options by method; false when a header line could not be added.
    bool SetMethodOptions(HttpTransferHandle& handle, int method, HttpBody* body, UploadSource& upload,
                          curl_slist*& headers)
    {
        CURL* easy = handle.GetEasy();
        switch (method)
        {
        case HttpMethod::kPost:
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            if (body == nullptr)
            {
                // Without fields the library would read the data from its
                // read function.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
                return true;
            }
            // A body without one block (a file) is streamed.
            if (body->GetData() == nullptr)
                return SetUpload(handle, *body, CURLOPT_POSTFIELDSIZE_LARGE, upload, headers);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->GetSize()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body->GetData());
            return AppendContentType(headers, *body);
        case HttpMethod::kHead:
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            return true;
        case HttpMethod::kPut:
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            if (body == nullptr)
            {
                handle.SetOption64(CURLOPT_INFILESIZE_LARGE, 0);
                return Append(headers, "Expect:");
            }
            return SetUpload(handle, *body, CURLOPT_INFILESIZE_LARGE, upload, headers);
        case HttpMethod::kDelete:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            return true;
        case HttpMethod::kOptions:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "OPTIONS");
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            return true;
        case HttpMethod::kPatch:
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PATCH");
            if (body == nullptr)
                return true;
            curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
            return SetUpload(handle, *body, CURLOPT_INFILESIZE_LARGE, upload, headers);
        default:
            // GET, and TRACE and CONNECT, which no call builds: sent as GET.
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            return true;
        }
    }

    // HEAD, DELETE and OPTIONS take no body, so their answer may announce
    // any length.
    bool ReadsBody(int method)
    {
        return method != HttpMethod::kHead && method != HttpMethod::kDelete && method != HttpMethod::kOptions;
    }

    int Fail(HttpResponse& response, int answer)
    {
        response.SetState(HttpTransferState::kFailed);
        response.SetStatus(answer);
        return answer;
    }
}

HttpRequest::HttpRequest(const Uri& uri, int method)
    : uri_(uri), method_(method), timeLimits_(HttpClient::GetTimeLimits())
{
}

int HttpRequest::Execute(HttpResponse& response)
{
    response.SetState(HttpTransferState::kStarted);
    const bool secure = uri_.IsScheme(UriScheme::kHttps);
    if (uri_.GetText().IsEmpty() || !HttpTransportPolicy::IsAllowedAddress(uri_.GetText().CStr()) ||
        !(secure || uri_.IsScheme(UriScheme::kHttp)) || method_ < 0 || method_ >= HttpMethod::kCount)
    {
        response.SetState(HttpTransferState::kFailed);
        return kRefused;
    }
    if ((HttpClient::GetFeatureFlags() & (secure ? HttpProtocol::kHttps : HttpProtocol::kHttp)) == 0)
    {
        response.SetState(HttpTransferState::kFailed);
        return kNoClient;
    }
    if (version_ == HttpVersion::kHttp10 && method_ != HttpMethod::kGet && method_ != HttpMethod::kPost &&
        method_ != HttpMethod::kHead)
    {
        response.SetState(HttpTransferState::kFailed);
        return kRefused;
    }
    HttpTransferHandle* handle = HttpClient::AcquireHandle();
    if (handle == nullptr)
    {
        response.SetState(HttpTransferState::kFailed);
        return kNoClient;
    }

    CURL* easy = handle->GetEasy();
    const bool urlSet = curl_easy_setopt(easy, CURLOPT_URL, uri_.GetText().CStr()) == CURLE_OK;
    HttpTransportPolicy::Apply(*handle, uri_.GetText().CStr());
    curl_easy_setopt(easy, CURLOPT_AUTOREFERER, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, HttpClient::kUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     version_ == HttpVersion::kHttp10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    // Credentials never follow a redirect to another host.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    if (!userName_.IsEmpty())
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, userName_.CStr());
        if (!password_.IsEmpty())
            curl_easy_setopt(easy, CURLOPT_PASSWORD, password_.CStr());
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpResponse::OnBodyData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpResponse::OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &response);
    handle->ApplyTimeLimits(timeLimits_);
    // A body declared larger than the response may hold fails at once.
    if (ReadsBody(method_))
        handle->SetOption64(CURLOPT_MAXFILESIZE_LARGE, response.GetBodyLimit());

    curl_slist* headers = nullptr;
    bool headersBuilt = true;
    if (accept_ != HttpContentType::kPlainText)
    {
        String line("Accept: ");
        line.Append(String(HttpContentTypeName(accept_)));
        headersBuilt = Append(headers, line.CStr());
    }
    HttpBody* body = body_ && body_->IsValid() ? body_.Get() : nullptr;
    UploadSource upload;
    headersBuilt = headersBuilt && SetMethodOptions(*handle, method_, body, upload, headers);

    int answer = kRefused;
    if (!urlSet || !headersBuilt)
    {
        Fail(response, kRefused);
    }
    else
    {
        if (headers != nullptr)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        char errorText[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        if (!keepResponse_)
        {
            response.Reset();
            response.SetState(HttpTransferState::kStarted);
        }
        response.GetHeaders().BeginTransfer();
        long status = 0;
        const CURLcode result = curl_easy_perform(easy);
        if (result == CURLE_OK && curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0 &&
            response.GetHeaders().IsComplete())
        {
            response.SetState(HttpTransferState::kTransferred);
            response.SetStatus(static_cast<int>(status));
            response.SetState(HttpTransferState::kComplete);
            answer = static_cast<int>(status);
        }
        else
        {
            // No status line, or headers cut before their end, mean no
            // answer, whatever the library says.
            answer = Fail(response, result == CURLE_OPERATION_TIMEDOUT ? HttpAnswer::kTimedOut : kRefused);
        }
    }
    // The reset on release drops the handle's pointers to the header list
    // and the error text before they go.
    HttpClient::ReleaseHandle(handle);
    curl_slist_free_all(headers);
    return answer;
}
