#pragma once

#include "ui/Layer2DVertex.h"

#include <cstdint>

// 128 vertices of one 2D batch, cut from the layer's vertex chunks; a batch
// chains as many as it needs.
struct VertexBlock
{
    static constexpr std::uint32_t kCapacity = 128;

    Layer2DVertex vertices[kCapacity];
    std::uint32_t count = 0;
    std::uint32_t capacity = kCapacity;
    VertexBlock* next = nullptr;
};
