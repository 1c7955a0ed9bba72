#include "render/VertexBounds.h"

#include <algorithm>
#include <cstring>

VertexBounds::VertexBounds(const void* positions, std::uint32_t stride, std::uint32_t count)
{
    minimum_ = {kEmptyExtent, kEmptyExtent, kEmptyExtent, 0.0f};
    maximum_ = {-kEmptyExtent, -kEmptyExtent, -kEmptyExtent, 0.0f};
    const auto* vertex = static_cast<const std::uint8_t*>(positions);
    for (std::uint32_t index = 0; index < count; ++index, vertex += stride)
    {
        // Vertex records need not keep floats aligned.
        float position[3];
        std::memcpy(position, vertex, sizeof(position));
        minimum_.x = std::min(minimum_.x, position[0]);
        minimum_.y = std::min(minimum_.y, position[1]);
        minimum_.z = std::min(minimum_.z, position[2]);
        maximum_.x = std::max(maximum_.x, position[0]);
        maximum_.y = std::max(maximum_.y, position[1]);
        maximum_.z = std::max(maximum_.z, position[2]);
    }
    minimum_.x -= kMargin;
    minimum_.y -= kMargin;
    minimum_.z -= kMargin;
    maximum_.x += kMargin;
    maximum_.y += kMargin;
    maximum_.z += kMargin;
}
