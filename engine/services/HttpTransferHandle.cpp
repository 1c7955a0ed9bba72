/*
 * Ties one curl easy handle to callback records that can be swapped per transfer. The easy handle
 * is given static entry points with this object as their data, and each of them looks up its
 * record at the moment of the call, so filling a record is enough to change who gets the bytes.
 * Reset brings both sides back to the starting state, and MarkDone passes the outcome to threads
 * that poll IsDone.
 */
#include "services/HttpTransferHandle.h"

HttpTransferHandle::HttpTransferHandle(CURL* easy) : easy_(easy)
{
    InstallDefaults();
}

HttpTransferHandle::~HttpTransferHandle()
{
    if (easy_ != nullptr)
        curl_easy_cleanup(easy_);
}

CURLcode HttpTransferHandle::InstallDefaults()
{
    // Without an easy handle there is nothing to set, and the answer is still CURLE_OK, so it does
    // not prove that a handle exists.
    if (easy_ == nullptr)
        return CURLE_OK;
    // The easy handle now holds this object's address, so the object must stay where it is as long
    // as the handle is used.
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransferHandle::ForwardWrite);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &HttpTransferHandle::ForwardRead);
    curl_easy_setopt(easy_, CURLOPT_READDATA, this);
    // curl calls the progress function only while this option is 0.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransferHandle::ForwardProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransferHandle::ForwardHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    // Verbose text would go to stderr by default; DebugSink takes it instead.
    curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
    return curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &HttpTransferHandle::DebugSink);
}

void HttpTransferHandle::Reset()
{
    if (easy_ != nullptr)
        curl_easy_reset(easy_);
    // curl_easy_reset also drops the entry points and the private pointer, so the defaults have to
    // be installed again at the end.
    ClearCallbacks();
    done_.store(false, std::memory_order_release);
    result_.store(CURLE_OK, std::memory_order_release);
    InstallDefaults();
}

void HttpTransferHandle::ClearCallbacks()
{
    write = HttpDataCallback{};
    read = HttpDataCallback{};
    progress = HttpProgressCallback{};
    header = HttpDataCallback{};
}

CURLcode HttpTransferHandle::SetOption64(CURLoption option, std::int64_t value)
{
    // curl_easy_setopt is variadic and converts nothing: the cast must give the exact type the
    // option reads, so only options that take a curl_off_t belong here.
    return curl_easy_setopt(easy_, option, static_cast<curl_off_t>(value));
}

void HttpTransferHandle::ApplyTimeLimits(const HttpTimeLimits& limits)
{
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMilliseconds));
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.lowSpeedBytesPerSecond));
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedSeconds));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalMilliseconds));
}

void HttpTransferHandle::MarkDone(CURLcode result)
{
    // The result goes first: a thread that sees done_ set then also sees the result that belongs
    // to it.
    result_.store(result, std::memory_order_release);
    done_.store(true, std::memory_order_release);
}

std::size_t HttpTransferHandle::ForwardWrite(char* data, std::size_t size, std::size_t count, void* handle)
{
    HttpTransferHandle* self = static_cast<HttpTransferHandle*>(handle);
    if (self == nullptr || self->write.function == nullptr)
        return 42;
    return self->write.function(self->write.context, data, size, count);
}

std::size_t HttpTransferHandle::ForwardRead(char* buffer, std::size_t size, std::size_t count, void* handle)
{
    HttpTransferHandle* self = static_cast<HttpTransferHandle*>(handle);
    // Nothing to send must not turn into bytes from an unwritten buffer.
    if (self == nullptr || self->read.function == nullptr)
        return CURL_READFUNC_ABORT;
    return self->read.function(self->read.context, buffer, size, count);
}

int HttpTransferHandle::ForwardProgress(void* handle, curl_off_t downloadTotal, curl_off_t downloaded,
                                        curl_off_t uploadTotal, curl_off_t uploaded)
{
    HttpTransferHandle* self = static_cast<HttpTransferHandle*>(handle);
    if (self == nullptr || self->progress.function == nullptr)
        return 0;
    return self->progress.function(self->progress.context, downloadTotal, downloaded, uploadTotal, uploaded);
}

std::size_t HttpTransferHandle::ForwardHeader(char* line, std::size_t size, std::size_t count, void* handle)
{
    HttpTransferHandle* self = static_cast<HttpTransferHandle*>(handle);
    if (self == nullptr)
        return 42;
    // Answering the full size tells curl the line was taken; another count would end the transfer.
    if (self->header.function == nullptr)
        return size * count;
    return self->header.function(self->header.context, line, size, count);
}

int HttpTransferHandle::DebugSink(CURL*, curl_infotype, char*, std::size_t, void*)
{
    return 0;
}
