#include "services/HttpStream.h"

#include "services/HttpClient.h"
#include "services/HttpRequestManager.h"
#include "services/HttpTransferHandle.h"

#include "core/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Servers that do not know HEAD answer these; the download may still work.
    bool IsMissingFile(long status)
    {
        return status >= 400 && status != 405 && status != 501;
    }

    // Plain http only, and a bounded number of redirects.
    void SetCommonOptions(CURL* easy, const char* url)
    {
        curl_easy_setopt(easy, CURLOPT_URL, url);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, HttpClient::kUserAgent);
    }
}

HttpStream::~HttpStream()
{
    Close();
}

bool HttpStream::Open(const char* url, std::uint32_t mode, std::uint64_t offset, std::uint64_t)
{
    if (!closed_ || transfer_ != nullptr || url == nullptr)
        return false;
    if (std::strstr(url, "://") != url + 4 || std::strncmp(url, "http", 4) != 0)
        return false;
    if (mode != OpenMode::kRead || (HttpClient::GetFeatureFlags() & HttpProtocol::kHttp) == 0)
        return false;
    HttpRequestManager* manager = HttpClient::GetRequestManager();
    if (manager == nullptr)
        return false;
    transfer_ = HttpClient::AcquireHandle();
    if (transfer_ == nullptr)
        return false;

    if (offset == ~std::uint64_t{0})
        offset = 0;
    long status = 0;
    contentLength_ = ProbeLength(url, status);
    if (IsMissingFile(status))
    {
        HttpClient::ReleaseHandle(transfer_);
        transfer_ = nullptr;
        contentLength_ = -1;
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(bufferLock_);
        overflowed_ = false;
    }
    if (!StartDownload(url, offset, contentLength_ >= 0) || manager->AddHandle(transfer_) != CURLM_OK)
    {
        HttpClient::ReleaseHandle(transfer_);
        transfer_ = nullptr;
        contentLength_ = -1;
        return false;
    }

    mode_ = OpenMode::kRead;
    position_ = offset;
    size_ = contentLength_ >= 0 ? static_cast<std::uint64_t>(contentLength_) : kUnknownSize;
    SetPath(url);
    closed_ = false;
    int running = 0;
    if (manager->Perform(&running) != CURLM_OK || (Buffered() == 0 && !IsDownloading()))
    {
        Close();
        return false;
    }
    return true;
}

std::int64_t HttpStream::ProbeLength(const char* url, long& status)
{
    transfer_->Reset();
    CURL* easy = transfer_->GetEasy();
    SetCommonOptions(easy, url);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_off_t length = -1;
    if (curl_easy_perform(easy) != CURLE_OK ||
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
        status = 0;
    transfer_->Reset();
    return length > 0 ? static_cast<std::int64_t>(length) : -1;
}

bool HttpStream::StartDownload(const char* url, std::uint64_t offset, bool lengthKnown)
{
    transfer_->write.context = this;
    transfer_->write.function = &HttpStream::OnData;
    CURL* easy = transfer_->GetEasy();
    SetCommonOptions(easy, url);
    // A failure status ends the download instead of passing as file content.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    if (lengthKnown && offset != 0 &&
        transfer_->SetOption64(CURLOPT_RESUME_FROM_LARGE, static_cast<std::int64_t>(offset)) != CURLE_OK)
        return false;
    return true;
}

std::size_t HttpStream::OnData(void* stream, char* data, std::size_t size, std::size_t count)
{
    HttpStream* self = static_cast<HttpStream*>(stream);
    if (size != 0 && count > SIZE_MAX / size)
        return 0;
    const std::size_t length = size * count;
    std::lock_guard<std::mutex> guard(self->bufferLock_);
    const std::uint32_t used = self->start_ + self->count_;
    std::size_t taken = length;
    if (length > self->bufferLimit_ - std::min(self->count_, self->bufferLimit_))
    {
        // Taking less than offered stops the download.
        taken = self->bufferLimit_ - std::min(self->count_, self->bufferLimit_);
        self->overflowed_ = true;
    }
    if (used + taken > self->capacity_ && self->start_ != 0)
    {
        std::memmove(self->buffer_, self->buffer_ + self->start_, self->count_);
        self->start_ = 0;
    }
    if (self->count_ + taken > self->capacity_)
    {
        const std::size_t wanted =
            std::min<std::size_t>(std::max<std::size_t>(self->count_ + taken, std::size_t{self->capacity_} * 2),
                                  self->bufferLimit_);
        void* grown = MemoryManager::Realloc(self->buffer_, wanted);
        if (grown != nullptr)
        {
            self->buffer_ = static_cast<char*>(grown);
            self->capacity_ = static_cast<std::uint32_t>(wanted);
        }
        else
        {
            taken = self->capacity_ - self->count_;
        }
    }
    if (taken != 0)
        std::memcpy(self->buffer_ + self->start_ + self->count_, data, taken);
    self->count_ += static_cast<std::uint32_t>(taken);
    return taken;
}

std::uint32_t HttpStream::Read(void* data, std::uint32_t length)
{
    if (data == nullptr || length == 0 || closed_)
        return 0;
    const bool more = IsDownloading() ||
                      (contentLength_ < 0 ? Buffered() != 0 : position_ != static_cast<std::uint64_t>(contentLength_));
    if (!more)
        return 0;
    if (Buffered() < length)
    {
        HttpRequestManager* manager = HttpClient::GetRequestManager();
        if (manager == nullptr)
            return 0;
        int running = 0;
        while (IsDownloading() && Buffered() < length)
            if (manager->Wait(&running) != CURLM_OK)
                return 0;
    }
    std::lock_guard<std::mutex> guard(bufferLock_);
    const std::uint32_t count = std::min(length, count_);
    if (count == 0)
        return 0;
    std::memcpy(data, buffer_ + start_, count);
    start_ += count;
    count_ -= count;
    position_ += count;
    if (count_ == 0)
    {
        MemoryManager::Free(buffer_);
        buffer_ = nullptr;
        capacity_ = 0;
        start_ = 0;
    }
    return count;
}

bool HttpStream::IsOk()
{
    if (transfer_ == nullptr)
        return true;
    std::lock_guard<std::mutex> guard(bufferLock_);
    return !overflowed_ && (!transfer_->IsDone() || transfer_->GetResult() == CURLE_OK);
}

bool HttpStream::IsEof() const
{
    return (Buffered() == 0 && !IsDownloading()) || position_ == size_;
}

bool HttpStream::IsDownloading() const
{
    return transfer_ != nullptr && !transfer_->IsDone();
}

std::uint32_t HttpStream::Buffered() const
{
    std::lock_guard<std::mutex> guard(bufferLock_);
    return count_;
}

bool HttpStream::Close()
{
    if (transfer_ != nullptr)
    {
        HttpRequestManager* manager = HttpClient::GetRequestManager();
        if (manager == nullptr || manager->RemoveHandle(transfer_) != CURLM_OK)
            return false;
        HttpClient::ReleaseHandle(transfer_);
        transfer_ = nullptr;
    }
    FreeBuffer();
    contentLength_ = -1;
    closed_ = true;
    mode_ = 0;
    position_ = 0;
    size_ = 0;
    ClearPath();
    return true;
}

void HttpStream::FreeBuffer()
{
    std::lock_guard<std::mutex> guard(bufferLock_);
    MemoryManager::Free(buffer_);
    buffer_ = nullptr;
    capacity_ = 0;
    start_ = 0;
    count_ = 0;
    overflowed_ = false;
}
