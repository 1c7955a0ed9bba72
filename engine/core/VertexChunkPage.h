#pragma once

#include <cstdint>

// 128 vertices of one batch, cut from its owner's vertex chunks; a batch
// chains as many as it needs and fills them in order. The pages follow each
// other in a chunk without padding, so the page size keeps every page's link
// pointer aligned.
template <typename Vertex>
struct VertexChunkPage
{
    static constexpr std::uint32_t kCapacity = 128;

    Vertex vertices[kCapacity];
    std::uint32_t count = 0;
    std::uint32_t capacity = kCapacity;
    VertexChunkPage* next = nullptr;
};
