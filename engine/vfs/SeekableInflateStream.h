#pragma once

#include "vfs/ChunkInflater.h"
#include "vfs/DamageNotice.h"

#include "core/EventStream.h"

#include <cstdint>
#include <memory>

// A compressed entry stored as independent zlib chunks behind a seek table,
// so that it can be read from any position. Decompresses only.
//
// Seek table, little-endian 32-bit words at the start of the entry: 0 tag
// (0x5354 in the upper half), 1 decompressed bytes per chunk, 2 chunk count,
// 5 total decompressed size, then per chunk its compressed size and its
// offset from the start of the entry.
class SeekableInflateStream : public EventStream
{
public:
    enum Direction : std::uint32_t
    {
        kDecompress = 1,
        kNone = 2,
    };

    static constexpr std::uint32_t kNoTable = 0xFFFFFFFFu;
    static constexpr std::uint32_t kTableHeaderSize = 24;
    // Chunks are decompressed whole into one buffer: a table asking for more
    // is taken as corrupt.
    static constexpr std::uint32_t kMaxChunkSize = 64u << 20;

    SeekableInflateStream() = default;
    ~SeekableInflateStream() override;

    // The inner stream stands at the entry start, open in a read mode. The
    // size comes from the table; decompressedSize is not used. On failure the
    // inner stream stays with the caller.
    bool Open(EventStream* inner, std::uint32_t direction, std::uint64_t decompressedSize, std::uint32_t tableSize,
              bool owns);
    bool Open(const void*, std::uint64_t, std::uint32_t) override { return false; }
    bool Open(const char*, std::uint32_t, std::uint64_t, std::uint64_t) override { return false; }
    bool Close() override;

    // A target outside 0..size is taken as the end.
    bool SeekRelative(std::int64_t offset) override;
    bool Seek(std::uint64_t target) override;
    bool SeekFromEnd(std::uint64_t back) override;

    std::uint32_t Write(const void*, std::uint32_t) override { return 0; }
    std::uint32_t Read(void* data, std::uint32_t length) override;
    bool Flush() override { return !closed_; }
    // Called once, with the reason, when a chunk turns out damaged.
    void SetDamageHandler(DamageNotice::Handler handler) { damage_.SetHandler(std::move(handler)); }

    // Also false once a chunk inside the entry did not inflate.
    bool IsOk() override { return inner_ && inner_->IsOk() && !damaged_; }
    // The count of the last Read.
    std::uint32_t GetBytesTransferred() override { return inner_ ? lastRead_ : 0; }
    bool IsReadMode() const override { return direction_ == kDecompress; }
    bool IsWriteMode() const override { return false; }
    bool IsRemote() const override { return inner_ && inner_->IsRemote(); }
    bool IsCompressed() const override { return true; }
    const void* GetData() override { return inner_ ? inner_->GetData() : nullptr; }
    const char* GetPath() const override { return inner_ ? inner_->GetPath() : nullptr; }
    int Resume(float dt) override { return inner_ ? inner_->Resume(dt) : 0; }

private:
    static constexpr std::uint32_t kNoChunk = 0xFFFFFFFFu;

    bool LoadTable(std::uint32_t tableSize);
    std::uint32_t TableWord(std::uint32_t index) const;
    // Decompressed bytes of the chunk; only the last one is shorter.
    std::uint32_t ChunkLength(std::uint32_t chunk) const;
    bool LoadChunk(std::uint32_t chunk);
    bool MoveTo(std::uint64_t target);

    EventStream* inner_ = nullptr;
    std::uint32_t direction_ = kNone;
    bool owns_ = false;
    std::unique_ptr<std::uint8_t[]> table_;
    std::uint32_t tableSize_ = 0;
    std::uint32_t chunkSize_ = 0;
    std::uint32_t chunkCount_ = 0;
    std::unique_ptr<std::uint8_t[]> chunk_;
    std::uint32_t loadedChunk_ = kNoChunk;
    // Room for the compressed bytes of one chunk, grown as needed.
    std::unique_ptr<std::uint8_t[]> compressed_;
    std::uint32_t compressedCapacity_ = 0;
    std::uint32_t lastRead_ = 0;
    bool damaged_ = false;
    DamageNotice damage_;
    std::unique_ptr<ChunkInflater> inflater_;
};
