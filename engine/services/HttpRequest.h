#pragma once

#include "services/HttpBody.h"
#include "services/HttpVocabulary.h"
#include "services/Uri.h"

#include "core/SharedRef.h"
#include "core/String.h"

class HttpResponse;

// What to send: address, method, version, credentials, accepted type and body.
class HttpRequest
{
public:
    HttpRequest(const Uri& uri, int method) : uri_(uri), method_(method) {}

    // Carries the request out on the calling thread and fills the response.
    // Answers the server's status, 400 when the request was refused or the
    // transfer failed, 1 when the client cannot run http transfers.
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

private:
    Uri uri_;
    int version_ = HttpVersion::kHttp11;
    int method_;
    String userName_;
    String password_;
    int accept_ = HttpContentType::kPlainText;
    SharedRef<HttpBody> body_;
    bool keepResponse_ = false;
};
