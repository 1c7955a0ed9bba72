/*
 * Lets a Stream serve as an HTTP body, so that contents move piece by piece and not as one block.
 * Write, Read and GetSize go through IsValid first, so a body whose stream is missing or closed
 * moves no bytes and reports size 0.
 */
#include "services/HttpFileBody.h"

#include "services/HttpVocabulary.h"

#include "vfs/FileStream.h"

#include <algorithm>
#include <climits>

HttpFileBody::HttpFileBody(const char* path, std::uint32_t mode) : HttpBody(HttpContentType::kOctetStream)
{
    FileStream* stream = new FileStream;
    if (stream == nullptr)
        return;
    if (!stream->Open(path, mode, 0, 0))
    {
        // stream_ keeps its null from the declaration, which is what makes IsValid false after a
        // failed open.
        delete stream;
        return;
    }
    stream_ = stream;
    owns_ = true;
}

HttpFileBody::HttpFileBody(Stream* stream, bool owns)
    : HttpBody(HttpContentType::kOctetStream), stream_(stream), owns_(stream != nullptr && owns)
{
}

HttpFileBody::~HttpFileBody()
{
    if (owns_)
        delete stream_;
}

bool HttpFileBody::IsValid() const
{
    return stream_ != nullptr && !stream_->IsClosed();
}

int HttpFileBody::Write(const void* data, int size)
{
    if (data == nullptr || size <= 0 || !IsValid() || !stream_->IsWriteMode())
        return 0;
    return static_cast<int>(stream_->Write(data, static_cast<std::uint32_t>(size)));
}

int HttpFileBody::Read(void* buffer, int size)
{
    if (buffer == nullptr || size <= 0 || !IsValid() || !stream_->IsReadMode())
        return 0;
    // Some streams refuse a read that passes their end instead of cutting it.
    const std::uint64_t position = stream_->Tell();
    // The comparison keeps the unsigned subtraction from wrapping when the position lies past the
    // end. With size 100 and position 90, a request for 64 bytes is cut to 10.
    const std::uint64_t left = stream_->Size() > position ? stream_->Size() - position : 0;
    const std::uint32_t wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size)));
    return wanted == 0 ? 0 : static_cast<int>(stream_->Read(buffer, wanted));
}

int HttpFileBody::GetSize() const
{
    if (!IsValid())
        return 0;
    // Beyond an int the size is unknown (-1), so an upload is sent chunked
    // rather than cut short.
    const std::uint64_t size = stream_->Size();
    return size > static_cast<std::uint64_t>(INT_MAX) ? -1 : static_cast<int>(size);
}
