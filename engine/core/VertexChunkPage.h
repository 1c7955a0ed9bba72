#pragma once

#include <cstdint>
#include <type_traits>

// 128 vertices of one batch, cut from its owner's vertex chunks; a batch
// chains as many as it needs and fills them in order. The pages follow each
// other in a chunk without padding, so the page size keeps every page's link
// pointer aligned. A page is cut with its vertices unwritten: a batch writes
// each one before it counts it, and reads only those it counted.
template <typename Vertex>
struct VertexChunkPage
{
    static_assert(std::is_trivially_copyable_v<Vertex> && std::is_trivially_destructible_v<Vertex>,
                  "vertices are written over unwritten storage");
    static constexpr std::uint32_t kCapacity = 128;

    VertexChunkPage() {}

    union
    {
        Vertex vertices[kCapacity];
    };
    std::uint32_t count = 0;
    std::uint32_t capacity = kCapacity;
    VertexChunkPage* next = nullptr;
};
