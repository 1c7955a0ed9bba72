/*
 * Collects the answer of a transfer through two libcurl callbacks that get the response as their
 * user pointer. OnHeaderLine feeds headers_; OnBodyData passes blocks to StoreBlock, which
 * enforces the size limit and either appends to body_ or has MakeBody create it. The headers must
 * be parsed before the first block, since the content type picks the body class. A callback stops
 * the transfer by returning less than it was offered.
 */
#include "services/HttpResponse.h"

#include "services/HttpMemoryBody.h"
#include "services/HttpTextBody.h"
#include "services/HttpVocabulary.h"

#include <climits>

namespace
{
    int ClampToInt(std::size_t value)
    {
        return value > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
    }

    // size * count, or SIZE_MAX when the product does not fit.
    std::size_t BlockLength(std::size_t size, std::size_t count)
    {
        if (size != 0 && count > SIZE_MAX / size)
            return SIZE_MAX;
        return size * count;
    }
}

HttpResponse::HttpResponse(int status) : status_(status), statusName_(HttpStatusName(status))
{
}

// headers_ is not touched here; HttpRequest::Execute restarts it with BeginTransfer. When a
// request keeps its response this call is skipped, and new blocks go to the body already held.
void HttpResponse::Reset()
{
    body_.Reset(nullptr);
    SetStatus(0);
    lastHeaderSize_.store(0, std::memory_order_relaxed);
    lastBlockSize_.store(0, std::memory_order_relaxed);
    SetState(HttpTransferState::kNew);
}

void HttpResponse::SetStatus(int status)
{
    status_ = status;
    statusName_ = HttpStatusName(status);
}

std::size_t HttpResponse::OnHeaderLine(const char* data, std::size_t size, std::size_t count, void* response)
{
    HttpResponse* self = static_cast<HttpResponse*>(response);
    if (self == nullptr)
        return 42;
    const std::size_t length = BlockLength(size, count);
    self->SetState(HttpTransferState::kReceivingHeaders);
    // Relaxed order publishes only this number, so a reader must not conclude from it that the
    // header is parsed.
    self->lastHeaderSize_.store(ClampToInt(length), std::memory_order_relaxed);
    if (data != nullptr && length != 0)
        self->headers_.ParseLine(data, ClampToInt(length));
    // Taking less than offered stops the transfer.
    return self->headers_.HasAmbiguousLength() ? 0 : length;
}

std::size_t HttpResponse::OnBodyData(const char* data, std::size_t size, std::size_t count, void* response)
{
    HttpResponse* self = static_cast<HttpResponse*>(response);
    if (self == nullptr)
        return 42;
    const std::size_t length = BlockLength(size, count);
    self->SetState(HttpTransferState::kReceivingBody);
    self->lastBlockSize_.store(ClampToInt(length), std::memory_order_relaxed);
    // Every non-empty block is kept: binary data may start with a zero byte,
    // and compressed data is kept as it came.
    if (data == nullptr || length == 0)
        return length;
    return self->StoreBlock(data, length) ? length : 0;
}

bool HttpResponse::StoreBlock(const char* data, std::size_t length)
{
    const std::size_t held = body_ ? static_cast<std::size_t>(body_->GetSize()) : 0;
    // Testing length first keeps the subtraction from wrapping. With a limit of 100 and 70 bytes
    // held, a block of 40 is refused because 70 exceeds 60.
    if (length > bodyLimit_ || held > bodyLimit_ - length)
        return false;
    const int blockLength = static_cast<int>(length);
    if (body_)
        return body_->Write(data, blockLength) == blockLength;
    // Without memory for a body the transfer stops rather than lose a block.
    HttpBody* body = MakeBody(data, blockLength);
    return body != nullptr && body_.Reset(body);
}

HttpBody* HttpResponse::MakeBody(const char* data, int length) const
{
    const int kind = headers_.GetContentType();
    if (kind == HttpContentType::kOctetStream)
    {
        HttpMemoryBody* body = new HttpMemoryBody(data, length, true);
        // HttpMemoryBody reports a failed copy only by its size staying 0, so the size is what
        // tells.
        if (body != nullptr && body->GetSize() != length)
        {
            delete body;
            return nullptr;
        }
        return body;
    }
    const String text(data, static_cast<std::uint32_t>(length));
    // A string that did not take the whole block is refused, so that text is not silently
    // shortened.
    if (text.Length() != static_cast<std::uint32_t>(length))
        return nullptr;
    switch (kind)
    {
    case HttpContentType::kJson:
        return new HttpJsonBody(text);
    case HttpContentType::kForm:
        return new HttpFormBody(text);
    case HttpContentType::kPlainText:
        return new HttpTextBody(text);
    // Kinds not named above end up as XML bodies, so a new content type needs its own case.
    default:
        return new HttpXmlBody(text);
    }
}
