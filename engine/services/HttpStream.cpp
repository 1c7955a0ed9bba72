#include "services/HttpStream.h"

#include "services/HttpClient.h"
#include "services/HttpRequestManager.h"
#include "services/HttpTransferHandle.h"
#include "services/HttpTransportPolicy.h"

#include "core/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace
{
    // Servers that do not know HEAD answer 405 or 501; the download may
    // still work. A final redirect is one without a place to go to.
    bool ProbeRefusesFile(long status)
    {
        return status >= 300 && status != 405 && status != 501;
    }

    // https, or plain http on this machine, and a bounded number of redirects.
    void SetCommonOptions(HttpTransferHandle& transfer, const char* url, const HttpTimeLimits& limits)
    {
        CURL* easy = transfer.GetEasy();
        curl_easy_setopt(easy, CURLOPT_URL, url);
        HttpTransportPolicy::Apply(transfer, url);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HttpClient::kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, HttpClient::kUserAgent);
        transfer.ApplyTimeLimits(limits);
    }

    std::size_t CallbackBlockLength(std::size_t size, std::size_t count)
    {
        return size != 0 && count > std::numeric_limits<std::size_t>::max() / size ? 0 : size * count;
    }
}

HttpStream::HttpStream() : timeLimits_(HttpClient::GetTimeLimits())
{
}

HttpStream::~HttpStream()
{
    Close();
}

bool HttpStream::Prepare(const char* url, std::uint32_t mode, std::uint64_t offset)
{
    if (!closed_ || transfer_ != nullptr || url == nullptr)
        return false;
    if (!HttpTransportPolicy::IsAllowedAddress(url))
        return false;
    const std::uint32_t protocol = std::strncmp(url, "https", 5) == 0 ? HttpProtocol::kHttps : HttpProtocol::kHttp;
    if (mode != OpenMode::kRead || (HttpClient::GetFeatureFlags() & protocol) == 0)
        return false;
    HttpRequestManager* manager = HttpClient::GetRequestManager();
    if (manager == nullptr)
        return false;
    transfer_ = HttpClient::AcquireHandle();
    if (transfer_ == nullptr)
        return false;

    if (offset == ~std::uint64_t{0})
        offset = 0;
    std::lock_guard<std::mutex> guard(bufferLock_);
    answer_.Clear();
    status_ = 0;
    offset_ = offset;
    skip_ = 0;
    bodyStarted_ = false;
    fileAnswered_ = false;
    refused_ = false;
    outOfMemory_ = false;
    paused_ = false;
    return true;
}

void HttpStream::Discard()
{
    HttpClient::ReleaseHandle(transfer_);
    transfer_ = nullptr;
}

bool HttpStream::Open(const char* url, std::uint32_t mode, std::uint64_t offset, std::uint64_t)
{
    if (!Prepare(url, mode, offset))
        return false;
    HttpRequestManager* manager = HttpClient::GetRequestManager();
    const Probe probe = ProbeLength(url);
    {
        std::lock_guard<std::mutex> guard(bufferLock_);
        status_ = probe.result == CURLE_OPERATION_TIMEDOUT ? HttpAnswer::kTimedOut : static_cast<int>(probe.status);
        answer_.BeginTransfer();
    }
    // A probe that got no answer at all (no connection, a failed handshake)
    // tells that the download would get none either.
    const bool unanswered = probe.result != CURLE_OK && probe.status == 0;
    // A connection closed before the headers' end cut the answer: the
    // library takes it for a whole one without a body.
    const bool cut = probe.result == CURLE_OK && !probe.complete;
    if (probe.result == CURLE_OPERATION_TIMEDOUT || unanswered || cut || probe.ambiguous ||
        ProbeRefusesFile(probe.status) || !StartDownload(url) || manager->AddHandle(transfer_) != CURLM_OK)
    {
        Discard();
        return false;
    }

    contentLength_ = probe.length;
    mode_ = OpenMode::kRead;
    position_ = offset;
    size_ = contentLength_ >= 0 ? static_cast<std::uint64_t>(contentLength_) : kUnknownSize;
    SetPath(url);
    closed_ = false;
    if (!AwaitFileAnswer() || (Buffered() == 0 && !IsDownloading() && !EndedEmpty()))
    {
        Close();
        return false;
    }
    TakeWholeFileLength();
    return true;
}

void HttpStream::TakeWholeFileLength()
{
    if (contentLength_ >= 0)
        return;
    std::lock_guard<std::mutex> guard(bufferLock_);
    // A server that told no length to the probe may tell it with the file,
    // and an empty file's is 0.
    if (answer_.GetStatusCode() == 200 && answer_.GetContentLength() >= 0)
    {
        contentLength_ = answer_.GetContentLength();
        size_ = static_cast<std::uint64_t>(contentLength_);
    }
}

bool HttpStream::EndedEmpty() const
{
    if (IsDownloading() || transfer_ == nullptr || transfer_->GetResult() != CURLE_OK)
        return false;
    std::lock_guard<std::mutex> guard(bufferLock_);
    return fileAnswered_ && !bodyStarted_ && answer_.GetStatusCode() == 200 && offset_ == 0;
}

bool HttpStream::AwaitFileAnswer()
{
    HttpRequestManager* manager = HttpClient::GetRequestManager();
    int running = 0;
    if (manager == nullptr || manager->Perform(&running) != CURLM_OK)
        return false;
    for (;;)
    {
        {
            std::lock_guard<std::mutex> guard(bufferLock_);
            if (refused_ || outOfMemory_)
                return false;
            if (fileAnswered_ || bodyStarted_)
                return true;
        }
        if (!IsDownloading() || manager->Wait(&running) != CURLM_OK)
            return false;
    }
}

bool HttpStream::Begin(const char* url)
{
    if (!Prepare(url, OpenMode::kRead, 0))
        return false;
    {
        std::lock_guard<std::mutex> guard(bufferLock_);
        answer_.BeginTransfer();
    }
    transfer_->Reset();
    if (!StartDownload(url) || HttpClient::GetRequestManager()->AddHandle(transfer_) != CURLM_OK)
    {
        Discard();
        return false;
    }
    contentLength_ = -1;
    mode_ = OpenMode::kRead;
    position_ = 0;
    size_ = kUnknownSize;
    SetPath(url);
    closed_ = false;
    Step();
    return true;
}

bool HttpStream::Step()
{
    HttpRequestManager* manager = HttpClient::GetRequestManager();
    int running = 0;
    return manager != nullptr && manager->Perform(&running) == CURLM_OK;
}

HttpStream::Answer HttpStream::Poll()
{
    if (closed_ || transfer_ == nullptr)
        return Answer::kRefused;
    if (!Step())
        return Answer::kRefused;
    std::int64_t length = -1;
    {
        std::lock_guard<std::mutex> guard(bufferLock_);
        if (refused_ || outOfMemory_ || answer_.HasAmbiguousLength())
            return Answer::kRefused;
        if (!fileAnswered_ && !bodyStarted_)
        {
            if (transfer_->IsDone())
                return Answer::kRefused;
            return Answer::kWaiting;
        }
        length = answer_.GetContentLength();
    }
    contentLength_ = length;
    size_ = length >= 0 ? static_cast<std::uint64_t>(length) : kUnknownSize;
    return Answer::kFile;
}

std::uint32_t HttpStream::ReadAvailable(void* data, std::uint32_t length)
{
    if (data == nullptr || length == 0 || closed_)
        return 0;
    Step();
    bool resume = false;
    const std::uint32_t copied = TakeBuffered(static_cast<char*>(data), length, resume);
    if (resume)
    {
        if (HttpRequestManager* manager = HttpClient::GetRequestManager())
            manager->Resume(transfer_);
    }
    return copied;
}

HttpStream::Probe HttpStream::ProbeLength(const char* url)
{
    Probe probe;
    transfer_->Reset();
    transfer_->header.context = this;
    transfer_->header.function = &HttpStream::OnHeader;
    CURL* easy = transfer_->GetEasy();
    SetCommonOptions(*transfer_, url, timeLimits_);
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_off_t length = -1;
    probe.result = curl_easy_perform(easy);
    if (probe.result != CURLE_OK || curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &probe.status) != CURLE_OK)
        probe.status = 0;
    transfer_->Reset();
    probe.length = length > 0 ? static_cast<std::int64_t>(length) : -1;
    std::lock_guard<std::mutex> guard(bufferLock_);
    probe.ambiguous = answer_.HasAmbiguousLength();
    probe.complete = answer_.IsComplete();
    // The download's own answer decides whether a file came.
    fileAnswered_ = false;
    return probe;
}

bool HttpStream::StartDownload(const char* url)
{
    transfer_->write.context = this;
    transfer_->write.function = &HttpStream::OnData;
    transfer_->header.context = this;
    transfer_->header.function = &HttpStream::OnHeader;
    CURL* easy = transfer_->GetEasy();
    SetCommonOptions(*transfer_, url, timeLimits_);
    // A failure status ends the download instead of passing as file content.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    if (offset_ == 0)
        return true;
    // The answer is checked here, not by the library, which would refuse a
    // server that sends the whole file.
    const std::string range = std::to_string(offset_) + "-";
    return curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str()) == CURLE_OK;
}

std::size_t HttpStream::OnHeader(void* stream, char* line, std::size_t size, std::size_t count)
{
    HttpStream* self = static_cast<HttpStream*>(stream);
    const std::size_t length = CallbackBlockLength(size, count);
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return 0;
    std::lock_guard<std::mutex> guard(self->bufferLock_);
    self->answer_.ParseLine(line, static_cast<int>(length));
    const int status = self->answer_.GetStatusCode();
    if (status != 0)
        self->status_ = status;
    // A blank line ends an answer's headers; after a redirect another
    // answer follows.
    const bool blank = length <= 2 && (length == 0 || line[0] == '\r' || line[0] == '\n');
    self->fileAnswered_ = blank && status >= 200 && status <= 299;
    // Taking less than offered stops the transfer.
    return self->answer_.HasAmbiguousLength() ? 0 : length;
}

bool HttpStream::AcceptsAnswer() const
{
    const int status = answer_.GetStatusCode();
    if (status == 206)
        return answer_.GetRangeStart() >= 0 && static_cast<std::uint64_t>(answer_.GetRangeStart()) == offset_;
    if (status == 200)
        return true;
    return offset_ == 0 && status > 200 && status <= 299;
}

std::size_t HttpStream::OnData(void* stream, char* data, std::size_t size, std::size_t count)
{
    HttpStream* self = static_cast<HttpStream*>(stream);
    const std::size_t length = CallbackBlockLength(size, count);
    if (length == 0)
        return 0;
    std::lock_guard<std::mutex> guard(self->bufferLock_);
    if (!self->bodyStarted_)
    {
        self->bodyStarted_ = true;
        self->refused_ = !self->AcceptsAnswer();
        self->skip_ = self->answer_.GetStatusCode() == 200 ? self->offset_ : 0;
    }
    if (self->refused_)
        return 0;

    const std::size_t dropped = static_cast<std::size_t>(std::min<std::uint64_t>(self->skip_, length));
    const std::size_t kept = length - dropped;
    const std::size_t room = self->bufferLimit_ - std::min(self->count_, self->bufferLimit_);
    // A full buffer holds the download back until the reader makes room; an
    // empty one takes any block, so that the download always moves. A
    // waiting reader whose room is full takes the rest on its next read:
    // held back until then, it need not pass through the buffer.
    const bool readerFull = self->reader_ != nullptr && self->readerFilled_ == self->readerRoom_;
    if ((kept > room && self->count_ != 0) || (readerFull && kept != 0))
    {
        self->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    self->skip_ -= dropped;
    if (kept == 0)
        return length;
    const std::size_t handedOver = self->HandOver(data + dropped, kept);
    if (handedOver == kept)
        return length;
    return dropped + handedOver + self->Append(data + dropped + handedOver, kept - handedOver);
}

std::size_t HttpStream::HandOver(const char* data, std::size_t length)
{
    // Only while the buffer is empty, so that the bytes stay in order.
    if (reader_ == nullptr || count_ != 0)
        return 0;
    const std::size_t taken = std::min<std::size_t>(length, readerRoom_ - readerFilled_);
    std::memcpy(reader_ + readerFilled_, data, taken);
    readerFilled_ += static_cast<std::uint32_t>(taken);
    return taken;
}

std::size_t HttpStream::Append(const char* data, std::size_t length)
{
    if (start_ != 0 && start_ + count_ + length > capacity_)
    {
        std::memmove(buffer_, buffer_ + start_, count_);
        start_ = 0;
    }
    std::size_t taken = length;
    const std::size_t needed = std::size_t{count_} + length;
    if (needed > capacity_)
    {
        const std::size_t wanted = std::max(needed, std::min(std::size_t{capacity_} * 2, std::size_t{bufferLimit_}));
        void* grown =
            wanted <= std::numeric_limits<std::uint32_t>::max() ? MemoryManager::Realloc(buffer_, wanted) : nullptr;
        if (grown != nullptr)
        {
            buffer_ = static_cast<char*>(grown);
            capacity_ = static_cast<std::uint32_t>(wanted);
        }
        else
        {
            // Taking less than offered stops the download.
            taken = capacity_ - count_;
            outOfMemory_ = true;
        }
    }
    if (taken != 0)
        std::memcpy(buffer_ + start_ + count_, data, taken);
    count_ += static_cast<std::uint32_t>(taken);
    return taken;
}

std::uint32_t HttpStream::Read(void* data, std::uint32_t length)
{
    if (data == nullptr || length == 0 || closed_)
        return 0;
    char* out = static_cast<char*>(data);
    std::uint32_t copied = 0;
    HttpRequestManager* manager = nullptr;
    for (;;)
    {
        // Everything a finished download received is already buffered.
        const bool downloading = IsDownloading();
        bool resume = false;
        copied += TakeBuffered(out + copied, length - copied, resume);
        if (!resume && (copied == length || !downloading))
            break;
        if (manager == nullptr)
        {
            manager = HttpClient::GetRequestManager();
            if (manager == nullptr)
                break;
        }
        // What arrives meanwhile goes straight to the caller while the
        // buffer is empty: one copy fewer for a reader that keeps up.
        const std::uint32_t room = length - copied;
        LendReaderRoom(room != 0 ? out + copied : nullptr, room);
        int running = 0;
        const int stepped = resume ? manager->Resume(transfer_) : manager->Wait(&running);
        copied += TakeReaderRoomBack();
        if (stepped != CURLM_OK)
            break;
    }
    return copied;
}

void HttpStream::LendReaderRoom(char* data, std::uint32_t length)
{
    std::lock_guard<std::mutex> guard(bufferLock_);
    reader_ = data;
    readerRoom_ = length;
    readerFilled_ = 0;
}

std::uint32_t HttpStream::TakeReaderRoomBack()
{
    std::lock_guard<std::mutex> guard(bufferLock_);
    const std::uint32_t filled = readerFilled_;
    position_ += filled;
    reader_ = nullptr;
    readerRoom_ = 0;
    readerFilled_ = 0;
    return filled;
}

std::uint32_t HttpStream::TakeBuffered(char* data, std::uint32_t length, bool& resume)
{
    std::lock_guard<std::mutex> guard(bufferLock_);
    const std::uint32_t count = std::min(length, count_);
    if (count != 0)
    {
        std::memcpy(data, buffer_ + start_, count);
        start_ += count;
        count_ -= count;
        position_ += count;
    }
    // An emptied buffer is kept for the next bytes: freeing it and growing
    // it again each time the reader catches up costs most of a read. It
    // never holds more than the buffer limit or one block of the library's,
    // and goes with Close.
    if (count_ == 0)
        start_ = 0;
    resume = paused_ && count_ == 0;
    if (resume)
        paused_ = false;
    return count;
}

bool HttpStream::IsOk()
{
    if (transfer_ == nullptr)
        return true;
    std::lock_guard<std::mutex> guard(bufferLock_);
    if (refused_ || outOfMemory_)
        return false;
    if (!transfer_->IsDone())
        return true;
    // An answer without a body (a final redirect, an empty 206, one cut
    // before its headers end) was never looked at by the data function; a
    // whole-file answer may end before the offset.
    return transfer_->GetResult() == CURLE_OK && (bodyStarted_ || (fileAnswered_ && AcceptsAnswer())) && skip_ == 0;
}

int HttpStream::GetStatus() const
{
    if (TimedOut())
        return HttpAnswer::kTimedOut;
    std::lock_guard<std::mutex> guard(bufferLock_);
    return status_;
}

bool HttpStream::TimedOut() const
{
    return transfer_ != nullptr && transfer_->IsDone() && transfer_->GetResult() == CURLE_OPERATION_TIMEDOUT;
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
        if (TimedOut())
        {
            std::lock_guard<std::mutex> guard(bufferLock_);
            status_ = HttpAnswer::kTimedOut;
        }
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
    paused_ = false;
}
