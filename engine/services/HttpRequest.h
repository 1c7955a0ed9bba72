#pragma once

#include "services/HttpBody.h"
#include "services/HttpTimeLimits.h"
#include "services/HttpVocabulary.h"
#include "services/Uri.h"

#include "core/SharedRef.h"
#include "core/String.h"

class HttpResponse;

// What to send: address, method, version, credentials, accepted type and body.
class HttpRequest
{
public:
    // The time limits are the client's at this moment.
    HttpRequest(const Uri& uri, int method);

    // Carries the request out on the calling thread and fills the response.
    // Answers the server's status or one of HttpAnswer's codes.
    int Execute(HttpResponse& response);

    const Uri& GetUri() const { return uri_; }
    int GetMethod() const { return method_; }
    int GetVersion() const { return version_; }
    void SetVersion(int version) { version_ = version; }
    const String& GetUserName() const { return userName_; }
    const String& GetPassword() const { return password_; }
    void SetCredentials(const String& userName, const String& password)
    {
        userName_ = userName;
        password_ = password;
    }
    int GetAccept() const { return accept_; }
    void SetAccept(int contentType) { accept_ = contentType; }
    void SetBody(const SharedRef<HttpBody>& body) { body_ = body; }
    SharedRef<HttpBody> GetBody() const { return body_; }
    bool GetKeepResponse() const { return keepResponse_; }
    // While false, a transfer resets the response before it starts.
    void SetKeepResponse(bool keep) { keepResponse_ = keep; }
    const HttpTimeLimits& GetTimeLimits() const { return timeLimits_; }
    void SetTimeLimits(const HttpTimeLimits& limits) { timeLimits_ = limits; }

private:
    Uri uri_;
    int version_ = HttpVersion::kHttp11;
    int method_;
    String userName_;
    String password_;
    int accept_ = HttpContentType::kPlainText;
    SharedRef<HttpBody> body_;
    bool keepResponse_ = false;
    HttpTimeLimits timeLimits_;
};
