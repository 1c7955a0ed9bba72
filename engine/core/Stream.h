#pragma once

#include "core/OpenMode.h"

#include <cstdint>

// The one interface every byte of the engine moves through. Failures are
// reported by the result (false or 0); nothing throws. Not locked: one thread
// uses a stream at a time.
class Stream
{
public:
    Stream() = default;
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Opens over memory.
    virtual bool Open(const void* buffer, std::uint64_t size, std::uint32_t mode) = 0;
    // Opens by path; offset and size select a byte range where supported.
    virtual bool Open(const char* path, std::uint32_t mode, std::uint64_t offset, std::uint64_t size) = 0;
    virtual bool Close() = 0;
    // Called by a writer whose document failed before Close: a stream that
    // puts its file in place on close leaves the old file as it was.
    virtual void Abandon() {}
    virtual bool SeekRelative(std::int64_t offset) = 0;
    virtual bool Seek(std::uint64_t position) = 0;
    // Moves to size minus back.
    virtual bool SeekFromEnd(std::uint64_t back) = 0;
    virtual std::uint32_t Write(const void* data, std::uint32_t length) = 0;
    virtual std::uint32_t Read(void* data, std::uint32_t length) = 0;
    // Pushes buffered data through; unbuffered streams answer whether they
    // are usable.
    virtual bool Flush() = 0;
    // False once the last asynchronous operation failed.
    virtual bool IsOk() = 0;
    // Bytes moved so far by the last asynchronous operation.
    virtual std::uint32_t GetBytesTransferred() = 0;

    virtual std::uint64_t Tell() const { return position_; }
    virtual std::uint64_t Size() const { return size_; }
    virtual bool IsClosed() const { return closed_; }
    virtual bool IsEof() const { return position_ == size_; }
    virtual bool IsReadMode() const { return mode_ == OpenMode::kRead || mode_ == OpenMode::kReadAsync; }
    virtual bool IsWriteMode() const { return mode_ == OpenMode::kWrite || mode_ == OpenMode::kWriteAsync; }
    virtual bool CanSeek() const { return true; }
    // The bytes come from a network source.
    virtual bool IsRemote() const { return false; }
    // Size tells the length; a remote source may not have declared one.
    virtual bool HasKnownSize() const { return true; }
    // The bytes are decompressed or compressed on the fly.
    virtual bool IsCompressed() const { return false; }

    std::uint32_t GetOpenMode() const { return mode_; }

protected:
    bool closed_ = true;
    std::uint32_t mode_ = 0;
    std::uint64_t position_ = 0;
    // For writable streams the furthest byte written or sought.
    std::uint64_t size_ = 0;
};
