/*
 * Computes a mesh's box by running its positions through a PositionExtent and then widening the
 * resulting corners.
 */
#include "render/VertexBounds.h"

namespace
{
PositionExtent ExtentOf(const void* positions, std::uint32_t stride, std::uint32_t count)
{
    PositionExtent extent;
    const auto* vertex = static_cast<const std::uint8_t*>(positions);
    for (std::uint32_t index = 0; index < count; ++index, vertex += stride)
        extent.Add(vertex);
    return extent;
}
} // namespace

VertexBounds::VertexBounds(const void* positions, std::uint32_t stride, std::uint32_t count)
    : VertexBounds(ExtentOf(positions, stride, count))
{
}

VertexBounds::VertexBounds(const PositionExtent& extent)
    : minimum_(extent.GetMinimum()), maximum_(extent.GetMaximum())
{
    // Beside 1e8 the margin is lost in float rounding, so an empty array's corners keep exactly
    // their starting values.
    minimum_.x -= kMargin;
    minimum_.y -= kMargin;
    minimum_.z -= kMargin;
    maximum_.x += kMargin;
    maximum_.y += kMargin;
    maximum_.z += kMargin;
}
