/*
 * Serves byte requests by advancing a fill mark through a linked chain of heap buffers, each chunk
 * owning the next. A request walks forward from the chunk it is made on and takes the first one
 * with room. A reset only clears the marks, so later requests overwrite memory handed out before
 * it.
 */
#include "core/VertexChunk.h"

namespace
{
// Rounds up to whole slots: with 16-byte slots, 20 bytes take (20 + 15) / 16 = 2.
std::size_t AlignedSlots(std::uint32_t size)
{
    return (std::size_t{size} + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
}
} // namespace

VertexChunk::VertexChunk(std::uint32_t size) : size_(size), buffer_(new std::max_align_t[AlignedSlots(size)])
{
}

VertexChunk::~VertexChunk()
{
    // A long chain is unlinked one chunk at a time rather than by recursion.
    FreeFollowing();
}

void* VertexChunk::Alloc(std::uint32_t size, VertexChunk*& current)
{
    if (size > size_)
        return nullptr;
    VertexChunk* chunk = this;
    // The subtraction cannot wrap, as used_ never exceeds size_. The size check above guarantees
    // an end: a fresh chunk fits the request.
    while (chunk->size_ - chunk->used_ < size)
    {
        if (!chunk->next_)
            chunk->next_ = std::make_unique<VertexChunk>(size_);
        chunk = chunk->next_.get();
    }
    current = chunk;
    void* bytes = reinterpret_cast<std::byte*>(chunk->buffer_.get()) + chunk->used_;
    chunk->used_ += size;
    return bytes;
}

void VertexChunk::ResetChain()
{
    for (VertexChunk* chunk = this; chunk != nullptr; chunk = chunk->next_.get())
        chunk->used_ = 0;
}

void VertexChunk::FreeFollowing()
{
    std::unique_ptr<VertexChunk> rest = std::move(next_);
    // next_ is moved out before the old chunk is deleted, so its destructor finds nothing to
    // follow.
    while (rest)
        rest = std::move(rest->next_);
}

std::uint64_t VertexChunk::GetChainCapacity() const
{
    std::uint64_t total = 0;
    for (const VertexChunk* chunk = this; chunk != nullptr; chunk = chunk->next_.get())
        total += chunk->size_;
    return total;
}

std::uint64_t VertexChunk::GetChainUsed() const
{
    std::uint64_t total = 0;
    for (const VertexChunk* chunk = this; chunk != nullptr; chunk = chunk->next_.get())
        total += chunk->used_;
    return total;
}
