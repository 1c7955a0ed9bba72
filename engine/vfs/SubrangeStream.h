#pragma once

#include "core/EventStream.h"

#include <cstdint>

// A byte range of another stream, read as a stream of its own: a pack entry
// inside an archive on disk or in memory. Read only. Closing fires the closed
// event with the stream's path.
class SubrangeStream : public EventStream
{
public:
    SubrangeStream() = default;
    ~SubrangeStream() override;

    bool Open(const void*, std::uint64_t, std::uint32_t) override { return false; }
    // Opens the file itself, in kRead or kReadAsync; the range must lie
    // inside the file.
    bool Open(const char* path, std::uint32_t mode, std::uint64_t offset, std::uint64_t size) override;
    // Over a stream open in a read mode, owned when owns is set; on failure
    // it stays with the caller.
    bool OpenOver(const char* path, EventStream* inner, std::uint64_t offset, std::uint64_t size, bool owns);
    bool Close() override;
    bool SeekRelative(std::int64_t offset) override;
    bool Seek(std::uint64_t target) override;
    bool SeekFromEnd(std::uint64_t back) override;
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    // Cut to the range; waits for an asynchronous inner stream.
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override { return inner_ && inner_->Flush(); }
    bool IsOk() override { return inner_ && inner_->IsOk(); }
    std::uint32_t GetBytesTransferred() override { return inner_ ? inner_->GetBytesTransferred() : 0; }
    bool IsClosed() const override { return inner_ == nullptr; }
    const void* GetData() override { return nullptr; }
    int Resume(float dt) override { return inner_ ? inner_->Resume(dt) : 0; }

private:
    bool Adopt(const char* path, EventStream* inner, std::uint64_t offset, std::uint64_t size, bool owns);

    std::uint64_t rangeOffset_ = 0;
    std::uint64_t rangeLength_ = 0;
    EventStream* inner_ = nullptr;
    bool owns_ = true;
};
