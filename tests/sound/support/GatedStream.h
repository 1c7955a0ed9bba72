#pragma once

#include "core/Stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct OpenRequest;

// An asynchronous read stream over bytes in memory whose reads stay in
// flight until the test lets them through or fails them, so that the
// states of a load can be held still and looked at.
class GatedStream : public Stream
{
public:
    // Shared by the test and the stream, which may be gone first.
    struct Gate
    {
        bool open = false;
        bool failed = false;
        int opens = 0;
    };

    GatedStream(std::vector<std::uint8_t> bytes, std::shared_ptr<Gate> gate);

    bool Open(const void*, std::uint64_t, std::uint32_t) override { return false; }
    bool Open(const char*, std::uint32_t, std::uint64_t, std::uint64_t) override { return false; }
    bool Close() override;
    bool SeekRelative(std::int64_t offset) override;
    bool Seek(std::uint64_t position) override;
    bool SeekFromEnd(std::uint64_t back) override;
    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    // Starts a read; the bytes arrive once the gate is open.
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override { return true; }
    bool IsOk() override { return !gate_->failed; }
    std::uint32_t GetBytesTransferred() override;

    // An opener for "http://" paths that serves the bytes through one gate.
    static std::function<std::unique_ptr<Stream>(const OpenRequest&, std::uint32_t)>
    Opener(std::vector<std::uint8_t> bytes, std::shared_ptr<Gate> gate);

private:
    std::vector<std::uint8_t> bytes_;
    std::shared_ptr<Gate> gate_;
    std::uint8_t* target_ = nullptr;
    std::uint64_t from_ = 0;
    std::uint32_t length_ = 0;
    std::uint32_t transferred_ = 0;
};
