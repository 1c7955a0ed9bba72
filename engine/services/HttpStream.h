#pragma once

#include "services/HttpResponseHeaders.h"
#include "services/HttpTimeLimits.h"

#include "core/EventStream.h"

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

class HttpTransferHandle;

// Reads a file over https (or plain http on this machine) as a stream,
// through the client's shared request manager. It cannot seek or write.
// Transport security says who sent the bytes, not that they are the ones
// wanted: never run downloaded content without checking its digest.
//
// Only a 2xx answer is file content. Opened at an offset, the stream asks
// for the rest of the file and takes a 206 that starts at the offset, or a
// 200 with the whole file, of which it drops what lies before the offset.
class HttpStream : public EventStream
{
public:
    // Size reported when the server gives no length.
    static constexpr std::uint64_t kUnknownSize = 0xFFFFFFFFu;
    // Most bytes held before the reader takes them; the download waits
    // while the buffer is full.
    static constexpr std::uint32_t kDefaultBufferLimit = 256u * 1024u * 1024u;

    // The time limits are the client's at this moment.
    HttpStream();
    ~HttpStream() override;

    bool Open(const void*, std::uint64_t, std::uint32_t) override { return false; }
    // Only addresses HttpTransportPolicy allows, in read mode; size is ignored. Fails when the
    // server says the file is not there or is elsewhere, when the length
    // probe hits a time limit or gets no answer at all, and when either
    // answer is cut before its headers end.
    bool Open(const char* url, std::uint32_t mode, std::uint64_t offset, std::uint64_t size) override;
    bool Close() override;
    bool SeekRelative(std::int64_t) override { return false; }
    bool Seek(std::uint64_t) override { return false; }
    bool SeekFromEnd(std::uint64_t) override { return false; }
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    // Blocks until length bytes are in or the download ended; a length
    // beyond the buffer limit is filled in several turns of the buffer.
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override { return !closed_; }
    // False once the download ended with an error: a status of 400 or more,
    // an answer that is no file content, a cut connection, a time limit, no
    // memory, or a file that ends before the offset.
    bool IsOk() override;
    std::uint32_t GetBytesTransferred() override { return 0; }
    bool IsEof() const override;
    bool IsReadMode() const override { return true; }
    bool IsWriteMode() const override { return false; }
    bool CanSeek() const override { return false; }
    bool IsRemote() const override { return true; }
    bool HasKnownSize() const override { return contentLength_ >= 0; }
    const void* GetData() override { return nullptr; }
    int Resume(float) override { return 0; }

    // Open's counterpart for a caller that must never wait, such as a frame
    // loop: Begin starts the download without the length probe and returns
    // at once; Poll takes one step of the transfer without waiting and
    // tells whether the server answered with a file (its length known then,
    // kUnknownSize without one); ReadAvailable takes what has arrived, up to
    // length, after one more step, and never waits. A stream begun this way
    // reads with ReadAvailable only.
    enum class Answer
    {
        kWaiting,
        kFile,
        kRefused,
    };
    bool Begin(const char* url);
    Answer Poll();
    std::uint32_t ReadAvailable(void* data, std::uint32_t length);
    // Whether the transfer ended, well or not; what arrived may still be
    // buffered.
    bool HasEnded() const { return !IsDownloading(); }

    // Both apply to the next Open.
    void SetBufferLimit(std::uint32_t limit) { bufferLimit_ = limit; }
    void SetTimeLimits(const HttpTimeLimits& limits) { timeLimits_ = limits; }
    const HttpTimeLimits& GetTimeLimits() const { return timeLimits_; }
    // The status of the latest answer, HttpAnswer::kTimedOut once a time
    // limit stopped the probe or the download, 0 before any answer. Kept
    // after Close, so that a failed Open can tell why.
    int GetStatus() const;

private:
    struct Probe
    {
        CURLcode result = CURLE_OK;
        long status = 0;
        // -1 when none was declared.
        std::int64_t length = -1;
        bool ambiguous = false;
        // The answer's headers came to their end.
        bool complete = false;
    };

    static std::size_t OnHeader(void* stream, char* line, std::size_t size, std::size_t count);
    static std::size_t OnData(void* stream, char* data, std::size_t size, std::size_t count);
    Probe ProbeLength(const char* url);
    bool StartDownload(const char* url);
    // Steps the download until its answer's headers ended or the transfer
    // did; whether they ended in an answer with file content.
    bool AwaitFileAnswer();
    // The download's length when the probe got none.
    void TakeWholeFileLength();
    // The download is over and gave a whole file of no bytes: a 200 answer
    // whose headers ended and whose body never began.
    bool EndedEmpty() const;
    // The set-up Open and Begin share; false when the address or the mode is
    // refused or no transfer can be had.
    bool Prepare(const char* url, std::uint32_t mode, std::uint64_t offset);
    void Discard();
    // One step of every transfer without waiting.
    bool Step();
    // Whether the answer under way may hand out bytes at the offset.
    bool AcceptsAnswer() const;
    bool IsDownloading() const;
    bool TimedOut() const;
    std::uint32_t Buffered() const;
    // Copies what fits into the room a waiting reader lent, while nothing is
    // buffered; the count copied.
    std::size_t HandOver(const char* data, std::size_t length);
    // Appends to the buffer, growing it; the count taken, short when the heap
    // has no memory.
    std::size_t Append(const char* data, std::size_t length);
    // The caller's room for bytes that arrive while it waits in Read, and the
    // count it got there.
    void LendReaderRoom(char* data, std::uint32_t length);
    std::uint32_t TakeReaderRoomBack();
    // Moves up to length buffered bytes out; resume tells that the transfer
    // paused (on a full buffer or a reader's full room) and that nothing is
    // buffered any more.
    std::uint32_t TakeBuffered(char* data, std::uint32_t length, bool& resume);
    void FreeBuffer();

    HttpTransferHandle* transfer_ = nullptr;
    HttpTimeLimits timeLimits_;
    std::uint32_t bufferLimit_ = kDefaultBufferLimit;
    std::int64_t contentLength_ = -1;

    // Everything below is also touched by the transfer's callbacks, which
    // run on whichever thread steps the request manager.
    mutable std::mutex bufferLock_;
    char* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t start_ = 0;
    std::uint32_t count_ = 0;
    HttpResponseHeaders answer_;
    int status_ = 0;
    std::uint64_t offset_ = 0;
    // Bytes of a whole-file answer still to drop before the offset.
    std::uint64_t skip_ = 0;
    // A waiting reader's room, filled before the buffer.
    char* reader_ = nullptr;
    std::uint32_t readerRoom_ = 0;
    std::uint32_t readerFilled_ = 0;
    bool bodyStarted_ = false;
    // The headers of a 2xx answer ended: the body may follow.
    bool fileAnswered_ = false;
    bool refused_ = false;
    bool outOfMemory_ = false;
    bool paused_ = false;
};
