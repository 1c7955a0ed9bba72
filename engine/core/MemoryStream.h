#pragma once

#include "core/EventStream.h"

#include <cstdint>
#include <vector>

// A stream over memory: in read mode over a caller buffer that it neither
// copies nor frees, in write mode into a growable buffer of its own. Reads
// are all or nothing; positions stay below 4 GiB.
class MemoryStream : public EventStream
{
public:
    // Fails when already open. Read mode needs a buffer of the given size;
    // write mode starts with that many zero bytes; any other mode opens an
    // empty stream carrying that mode.
    bool Open(const void* buffer, std::uint64_t size, std::uint32_t mode) override;
    bool Open(const char* path, std::uint32_t mode, std::uint64_t offset, std::uint64_t size) override;
    // Frees the written bytes; position and size keep their values.
    bool Close() override;
    bool SeekRelative(std::int64_t offset) override;
    bool Seek(std::uint64_t position) override;
    bool SeekFromEnd(std::uint64_t back) override;
    // Writes into the owned buffer whatever the mode.
    std::uint32_t Write(const void* data, std::uint32_t length) override;
    // Reads from the caller buffer; copies nothing unless all of it is there.
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override { return callerBuffer_ != nullptr; }
    bool IsOk() override { return true; }
    std::uint32_t GetBytesTransferred() override { return 0; }

    // Read mode: the caller buffer. Write mode: the written bytes, Size() of
    // them, or null while there are none.
    const void* GetData() override;
    int Resume(float) override { return 0; }

private:
    static constexpr std::uint64_t kPositionLimit = 0x100000000ull;

    bool MoveTo(std::uint64_t target);
    bool ResizeOwned(std::uint64_t length);
    void ReleaseOwned();

    const std::uint8_t* callerBuffer_ = nullptr;
    // Bytes the caller buffer really holds; the size may grow past it.
    std::uint64_t callerBufferSize_ = 0;
    std::vector<std::uint8_t> owned_;
};
