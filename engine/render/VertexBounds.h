#pragma once

#include "core/RefCounted.h"
#include "core/Vector4.h"

#include <cstdint>

// The axis-aligned box of a vertex array, computed once when a mesh is read
// and shared by whoever draws or tests it. The box is grown by 0.1 on every
// side, so flat meshes still have a volume. Only x, y and z of the corners
// carry meaning.
class VertexBounds : public RefCounted
{
public:
    static constexpr float kMargin = 0.1f;
    // The corners an empty array starts from; with no vertex they stay
    // inverted (minimum above maximum).
    static constexpr float kEmptyExtent = 1e8f;

    // positions: the first vertex; each vertex starts with its x, y and z as
    // floats and the next one follows stride bytes further on.
    VertexBounds(const void* positions, std::uint32_t stride, std::uint32_t count);

    const Vector4& GetMinimum() const { return minimum_; }
    const Vector4& GetMaximum() const { return maximum_; }

private:
    ~VertexBounds() override = default;

    Vector4 minimum_;
    Vector4 maximum_;
};
