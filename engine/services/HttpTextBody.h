#pragma once

#include "services/HttpBody.h"
#include "services/HttpVocabulary.h"

#include "core/String.h"

// A body held as text; the kind names its MIME type.
class HttpTextBody : public HttpBody
{
public:
    explicit HttpTextBody(const String& text, int kind = HttpContentType::kPlainText) : HttpBody(kind), text_(text) {}

    int Write(const void* data, int size) override;
    int Read(void* buffer, int size) override;
    const void* GetData() const override { return text_.CStr(); }
    int GetSize() const override { return static_cast<int>(text_.Length()); }
    bool IsValid() const override { return !text_.IsEmpty(); }

    const String& GetText() const { return text_; }

private:
    String text_;
    std::uint32_t readPosition_ = 0;
};

class HttpJsonBody : public HttpTextBody
{
public:
    explicit HttpJsonBody(const String& text) : HttpTextBody(text, HttpContentType::kJson) {}
};

// Sent without a Content-Type line of its own: form fields are the
// transfer library's default for posted data.
class HttpFormBody : public HttpTextBody
{
public:
    explicit HttpFormBody(const String& text) : HttpTextBody(text, HttpContentType::kForm) {}
};

class HttpXmlBody : public HttpTextBody
{
public:
    explicit HttpXmlBody(const String& text) : HttpTextBody(text, HttpContentType::kXml) {}
};
