#pragma once

#include "vfs/DamageNotice.h"
#include "vfs/ZlibWrapper.h"

#include "core/EventStream.h"

#include <zlib.h>

#include <cstdint>
#include <memory>

struct inflate_state;

// A zlib stream over another stream: decompresses an entry read front to
// back, or compresses what is written into the inner stream. Cannot seek.
// Decompressing, the raw deflate data and its checksum go through ISA-L's
// inflater, over twice as fast as zlib's on the same input blocks; zlib
// compresses.
class InflateStream : public EventStream
{
public:
    enum Direction : std::uint32_t
    {
        kCompress = 0,
        kDecompress = 1,
        kNone = 2,
    };

    InflateStream() = default;
    ~InflateStream() override;

    // The inner stream must be open in a read mode to decompress, a write
    // mode to compress. Decompressing, the size is the given decompressed
    // size; compressing, position and size follow the inner stream. On
    // failure the inner stream stays with the caller.
    bool Open(EventStream* inner, std::uint32_t direction, std::uint64_t decompressedSize, bool owns);
    bool Open(const void*, std::uint64_t, std::uint32_t) override { return false; }
    bool Open(const char*, std::uint32_t, std::uint64_t, std::uint64_t) override { return false; }
    bool Close() override;

    // Only the seeks that stay where the stream is succeed.
    bool SeekRelative(std::int64_t offset) override { return offset == 0; }
    bool Seek(std::uint64_t target) override { return target == 0 && position_ == 0; }
    bool SeekFromEnd(std::uint64_t back) override { return back == 0 && position_ == size_; }

    std::uint32_t Write(const void* data, std::uint32_t length) override;
    // Stops at the decompressed size. The read that reaches it also reads
    // the end of the zlib stream and its checksum, so IsOk tells then
    // whether the bytes handed out were the stored ones. Returns 0 for ever
    // once the data ended or turned out damaged.
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override;
    // Called once, with the reason, when the data turns out damaged.
    void SetDamageHandler(DamageNotice::Handler handler) { damage_.SetHandler(std::move(handler)); }

    // Decompressing, also false once the data turned out damaged: not zlib,
    // cut off, a checksum that differs, or more or fewer bytes than the
    // decompressed size.
    bool IsOk() override { return inner_ && inner_->IsOk() && lastResult_ >= Z_OK; }
    std::uint32_t GetBytesTransferred() override { return inner_ ? inner_->GetBytesTransferred() : 0; }
    bool IsReadMode() const override { return direction_ == kDecompress; }
    bool IsWriteMode() const override { return direction_ == kCompress; }
    bool CanSeek() const override { return false; }
    bool IsRemote() const override { return inner_ && inner_->IsRemote(); }
    bool IsCompressed() const override { return true; }
    const void* GetData() override { return inner_ ? inner_->GetData() : nullptr; }
    const char* GetPath() const override { return inner_ ? inner_->GetPath() : nullptr; }
    int Resume(float dt) override { return inner_ ? inner_->Resume(dt) : 0; }

private:
    static constexpr std::uint32_t kDecompressBufferSize = 0x40000;
    static constexpr std::uint32_t kCompressBufferSize = 0x20000;

    // Where decompressing stands in the zlib stream: its header, then the
    // raw deflate data with the checksum behind it, then past its checked end.
    enum class Phase
    {
        Header,
        Body,
        Ended,
    };

    struct InflaterDeleter
    {
        void operator()(inflate_state* inflater) const;
    };

    bool Start(std::uint32_t direction);
    // Deflates the buffered input with the given flush and writes all output.
    bool DeflateBuffered(int flush);
    bool RefillInput();
    // Inflates into the output space set on the inflater, from the header
    // on, until it is full, the input ends or the checksum is checked.
    void InflateBody();
    // At the decompressed size: the deflate data must end here, followed by
    // its checksum.
    void ReadToTheEnd();
    void Fail(int result, const char* why);

    EventStream* inner_ = nullptr;
    std::uint32_t direction_ = kNone;
    bool owns_ = false;
    // Compressing only.
    std::unique_ptr<z_stream> state_;
    // Decompressing only.
    std::unique_ptr<inflate_state, InflaterDeleter> inflater_;
    std::unique_ptr<Bytef[]> input_;
    std::unique_ptr<Bytef[]> output_;
    std::uint32_t bufferSize_ = 0;
    // Bytes waiting in the input buffer to be compressed.
    std::uint32_t inputCount_ = 0;
    int lastResult_ = Z_OK;
    Phase phase_ = Phase::Header;
    ZlibWrapper wrapper_;
    const char* why_ = nullptr;
    DamageNotice damage_;
};
