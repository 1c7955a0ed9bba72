#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A chain of fixed-size byte chunks that vertex storage is cut from. Nothing
// is freed piece by piece: the whole chain is emptied at once and reused, so
// steady use allocates nothing. The 2D layers and the particle renderer keep
// their vertex blocks in one.
class VertexChunk
{
public:
    static constexpr std::uint32_t kDefaultSize = 11264;

    explicit VertexChunk(std::uint32_t size = kDefaultSize);
    // Frees the chunks after this one as well.
    ~VertexChunk();
    VertexChunk(const VertexChunk&) = delete;
    VertexChunk& operator=(const VertexChunk&) = delete;

    // size bytes from this chunk when it has the room, else from the chunks
    // after it (made as needed, of the same size); current becomes the chunk
    // that served. Null for a request larger than a chunk. The memory is
    // aligned for any scalar when size is a multiple of that alignment.
    void* Alloc(std::uint32_t size, VertexChunk*& current);

    // Every chunk of the chain from here empty again.
    void ResetChain();
    // Frees every chunk after this one.
    void FreeFollowing();
    // Bytes of all chunks from here, and the bytes in use in them.
    std::uint64_t GetChainCapacity() const;
    std::uint64_t GetChainUsed() const;

    std::uint32_t GetSize() const { return size_; }
    std::uint32_t GetUsed() const { return used_; }
    VertexChunk* GetNext() const { return next_.get(); }

private:
    std::uint32_t size_;
    std::uint32_t used_ = 0;
    std::unique_ptr<std::max_align_t[]> buffer_;
    std::unique_ptr<VertexChunk> next_;
};
