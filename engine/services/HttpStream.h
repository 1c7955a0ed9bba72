#pragma once

#include "core/EventStream.h"

#include <cstddef>
#include <cstdint>
#include <mutex>

class HttpTransferHandle;

// Reads a file over plain http as a stream, through the client's shared
// request manager. It cannot seek or write. Content from http:// comes
// without integrity or authenticity: never run it without verifying it.
class HttpStream : public EventStream
{
public:
    // Size reported when the server gives no length.
    static constexpr std::uint64_t kUnknownSize = 0xFFFFFFFFu;
    // Most bytes held before the reader takes them; more aborts the download.
    static constexpr std::uint32_t kDefaultBufferLimit = 256u * 1024u * 1024u;

    HttpStream() = default;
    ~HttpStream() override;

    bool Open(const void*, std::uint64_t, std::uint32_t) override { return false; }
    // Only "http://" addresses in read mode; size is ignored. Fails when the
    // server says the file is not there.
    bool Open(const char* url, std::uint32_t mode, std::uint64_t offset, std::uint64_t size) override;
    bool Close() override;
    bool SeekRelative(std::int64_t) override { return false; }
    bool Seek(std::uint64_t) override { return false; }
    bool SeekFromEnd(std::uint64_t) override { return false; }
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    // Blocks until length bytes are in or the download ended.
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override { return !closed_; }
    // False once the download ended with an error (including a status of
    // 400 or more, a cut connection and the buffer limit).
    bool IsOk() override;
    std::uint32_t GetBytesTransferred() override { return 0; }
    bool IsEof() const override;
    bool IsReadMode() const override { return true; }
    bool IsWriteMode() const override { return false; }
    bool CanSeek() const override { return false; }
    bool IsRemote() const override { return true; }
    const void* GetData() override { return nullptr; }
    int Resume(float) override { return 0; }

    // Applies to the next Open.
    void SetBufferLimit(std::uint32_t limit) { bufferLimit_ = limit; }

private:
    static std::size_t OnData(void* stream, char* data, std::size_t size, std::size_t count);
    // The declared length, -1 when none; status is the probe's answer.
    std::int64_t ProbeLength(const char* url, long& status);
    bool StartDownload(const char* url, std::uint64_t offset, bool lengthKnown);
    bool IsDownloading() const;
    std::uint32_t Buffered() const;
    void FreeBuffer();

    HttpTransferHandle* transfer_ = nullptr;
    // The download runs on whichever thread steps the request manager.
    mutable std::mutex bufferLock_;
    char* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t start_ = 0;
    std::uint32_t count_ = 0;
    std::uint32_t bufferLimit_ = kDefaultBufferLimit;
    bool overflowed_ = false;
    std::int64_t contentLength_ = -1;
};
