/*
 * Gives random access to data compressed in separate chunks, using a seek table that tells where
 * each chunk lies in the inner stream. Open reads and checks the table; the seek methods only move
 * position_, and Read inflates the chunk it needs. One inflated chunk is kept, so reads within it
 * cost no further decompression. Close has to come before the stream can be opened again.
 */
#include "vfs/SeekableInflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
    constexpr std::uint32_t kTag = 0x5354;
    constexpr std::uint32_t kChunkSizeWord = 1;
    constexpr std::uint32_t kChunkCountWord = 2;
    constexpr std::uint32_t kTotalWord = 5;
    // From here each chunk has two words, compressed size and then offset: chunk 2 uses words 10
    // and 11, at bytes 40 to 47 of the table.
    constexpr std::uint32_t kFirstChunkWord = 6;
}

SeekableInflateStream::~SeekableInflateStream()
{
    Close();
}

bool SeekableInflateStream::Open(EventStream* inner, std::uint32_t direction, std::uint64_t, std::uint32_t tableSize,
                                 bool owns)
{
    if (!closed_ || inner_ || !inner || inner->IsClosed() || !inner->IsReadMode() || direction != kDecompress ||
        tableSize == kNoTable)
        return false;
    // Set early because LoadTable reads through it, from the inner stream's current position.
    // After a failure the caller still owns the inner stream.
    inner_ = inner;
    if (!LoadTable(tableSize))
    {
        inner_ = nullptr;
        return false;
    }
    owns_ = owns;
    direction_ = kDecompress;
    mode_ = inner->GetOpenMode();
    closed_ = inner->IsClosed();
    position_ = 0;
    loadedChunk_ = kNoChunk;
    lastRead_ = 0;
    damaged_ = false;
    return true;
}

bool SeekableInflateStream::LoadTable(std::uint32_t tableSize)
{
    if (tableSize < kTableHeaderSize || inner_->Size() < kTableHeaderSize || tableSize > inner_->Size())
        return false;
    table_.reset(new (std::nothrow) std::uint8_t[tableSize]);
    if (!table_ || inner_->Read(table_.get(), tableSize) != tableSize)
        return false;
    tableSize_ = tableSize;
    chunkSize_ = TableWord(kChunkSizeWord);
    chunkCount_ = TableWord(kChunkCountWord);
    const std::uint64_t total = TableWord(kTotalWord);
    // With 3 chunks of 1000 bytes this is 2000, so a total from 2001 to 3000 is accepted. A count
    // of 0 wraps around here, but the check below rejects it.
    const std::uint64_t fullChunks = static_cast<std::uint64_t>(chunkCount_ - 1) * chunkSize_;
    // Every chunk but the last is full and the last holds at least a byte;
    // anything else is a corrupt table.
    const bool valid = TableWord(0) >> 16 == kTag && chunkSize_ != 0 && chunkSize_ <= kMaxChunkSize &&
                       chunkCount_ != 0 &&
                       kTableHeaderSize + 8ull * chunkCount_ <= tableSize &&
                       total <= fullChunks + chunkSize_ && (chunkCount_ == 1 || total > fullChunks);
    // A single-chunk entry needs no more than its own size.
    if (valid)
    {
        chunk_.reset(new (std::nothrow) std::uint8_t[std::max<std::uint64_t>(1, std::min<std::uint64_t>(chunkSize_, total))]);
        inflater_.reset(new (std::nothrow) ChunkInflater);
    }
    if (!valid || !chunk_ || !inflater_ || !inflater_->IsReady())
    {
        inflater_.reset();
        table_.reset();
        tableSize_ = 0;
        return false;
    }
    size_ = total;
    return true;
}

// Builds the little-endian word from bytes, so neither the host's byte order nor alignment
// matters. The index must lie within the table.
std::uint32_t SeekableInflateStream::TableWord(std::uint32_t index) const
{
    const std::uint8_t* bytes = table_.get() + 4 * index;
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// For 2500 bytes in chunks of 1000, chunk 2 starts at 2000 and has 500. The chunk must be below
// chunkCount_, or the subtraction could wrap.
std::uint32_t SeekableInflateStream::ChunkLength(std::uint32_t chunk) const
{
    const std::uint64_t start = static_cast<std::uint64_t>(chunk) * chunkSize_;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSize_, size_ - start));
}

bool SeekableInflateStream::Close()
{
    if (!inner_)
        return true;
    bool ok = true;
    if (owns_)
    {
        ok = inner_->Close();
        delete inner_;
    }
    inner_ = nullptr;
    chunk_.reset();
    table_.reset();
    inflater_.reset();
    compressed_.reset();
    compressedCapacity_ = 0;
    tableSize_ = 0;
    loadedChunk_ = kNoChunk;
    direction_ = kNone;
    closed_ = true;
    return ok;
}

bool SeekableInflateStream::LoadChunk(std::uint32_t chunk)
{
    if (chunk >= chunkCount_)
        return false;
    const std::uint32_t compressedSize = TableWord(kFirstChunkWord + 2 * chunk);
    const std::uint32_t offset = TableWord(kFirstChunkWord + 2 * chunk + 1);
    // compressBound is zlib's upper limit for a compressed full chunk, so a corrupt size cannot
    // cause a huge allocation. The end is added up in 64 bits because two 32-bit values could
    // wrap.
    if (compressedSize == 0 || compressedSize > compressBound(chunkSize_) ||
        static_cast<std::uint64_t>(offset) + compressedSize > inner_->Size())
        return false;
    if (compressedSize > compressedCapacity_)
    {
        compressed_.reset(new (std::nothrow) std::uint8_t[compressedSize]);
        // Kept in step with the buffer, so that a failed allocation is tried again at the next
        // chunk.
        compressedCapacity_ = compressed_ ? compressedSize : 0;
        if (!compressed_)
            return false;
    }
    // The buffer is only trusted once a chunk decompressed completely.
    loadedChunk_ = kNoChunk;
    if (!inner_->Seek(offset) || inner_->Read(compressed_.get(), compressedSize) != compressedSize)
        return false;
    if (!inflater_->Inflate(compressed_.get(), compressedSize, chunk_.get(), ChunkLength(chunk)))
        return false;
    loadedChunk_ = chunk;
    return true;
}

// Copies piece by piece across chunk borders: 300 bytes from position 900, with chunks of 1000,
// take 100 from chunk 0 and 200 from chunk 1. At the end of the data or at a damaged chunk it
// returns the bytes copied so far.
std::uint32_t SeekableInflateStream::Read(void* data, std::uint32_t length)
{
    if (closed_ || direction_ != kDecompress || !data || length == 0)
        return 0;
    auto* target = static_cast<std::uint8_t*>(data);
    std::uint32_t copied = 0;
    while (copied < length && position_ < size_)
    {
        const auto chunk = static_cast<std::uint32_t>(position_ / chunkSize_);
        if (chunk != loadedChunk_ && !LoadChunk(chunk))
        {
            damaged_ = true;
            damage_.Raise("a chunk of it does not inflate to its place in the seek table");
            break;
        }
        const auto inChunk = static_cast<std::uint32_t>(position_ % chunkSize_);
        const std::uint32_t count = std::min(ChunkLength(chunk) - inChunk, length - copied);
        std::memcpy(target + copied, chunk_.get() + inChunk, count);
        copied += count;
        position_ += count;
    }
    lastRead_ = copied;
    return copied;
}

bool SeekableInflateStream::MoveTo(std::uint64_t target)
{
    if (closed_ || direction_ != kDecompress)
        return false;
    position_ = target > size_ ? size_ : target;
    return true;
}

bool SeekableInflateStream::SeekRelative(std::int64_t offset)
{
    // The magnitude is worked out in two steps because negating the lowest 64-bit value would
    // overflow. A step back past the start moves to the end: from position 10, an offset of -20
    // gives size_.
    if (offset < 0 && static_cast<std::uint64_t>(-(offset + 1)) + 1 > position_)
        return MoveTo(size_);
    // A negative offset works through unsigned wraparound: 500 with an offset of -100 gives 400.
    return MoveTo(position_ + static_cast<std::uint64_t>(offset));
}

bool SeekableInflateStream::Seek(std::uint64_t target)
{
    return MoveTo(target);
}

// With 2500 bytes, 500 back gives position 2000, while a distance beyond the size leads to the end
// and not to the start.
bool SeekableInflateStream::SeekFromEnd(std::uint64_t back)
{
    return MoveTo(back > size_ ? size_ : size_ - back);
}
