#pragma once

#include "core/RefCounted.h"
#include "core/Vector4.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The running corners of a vertex array's positions, grown one vertex at a
// time: a walk that writes the vertices takes them while they are at hand.
class PositionExtent
{
public:
    // The corners an empty array starts from; with no vertex they stay
    // inverted (minimum above maximum).
    static constexpr float kEmptyExtent = 1e8f;

    PositionExtent() = default;
    // Corners measured elsewhere, as a walk over the same vertices would
    // leave them.
    PositionExtent(const Vector4& minimum, const Vector4& maximum) : minimum_(minimum), maximum_(maximum) {}

    // vertex: a record that starts with its x, y and z as floats, aligned
    // or not.
    void Add(const void* vertex)
    {
        float position[3];
        std::memcpy(position, vertex, sizeof(position));
        Add(position[0], position[1], position[2]);
    }

    void Add(float x, float y, float z)
    {
        minimum_.x = std::min(minimum_.x, x);
        minimum_.y = std::min(minimum_.y, y);
        minimum_.z = std::min(minimum_.z, z);
        maximum_.x = std::max(maximum_.x, x);
        maximum_.y = std::max(maximum_.y, y);
        maximum_.z = std::max(maximum_.z, z);
    }

    const Vector4& GetMinimum() const { return minimum_; }
    const Vector4& GetMaximum() const { return maximum_; }

private:
    Vector4 minimum_{kEmptyExtent, kEmptyExtent, kEmptyExtent, 0.0f};
    Vector4 maximum_{-kEmptyExtent, -kEmptyExtent, -kEmptyExtent, 0.0f};
};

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
    static constexpr float kEmptyExtent = PositionExtent::kEmptyExtent;

    // positions: the first vertex; each vertex starts with its x, y and z as
    // floats and the next one follows stride bytes further on.
    VertexBounds(const void* positions, std::uint32_t stride, std::uint32_t count);
    // The box of the positions an extent was grown by.
    explicit VertexBounds(const PositionExtent& extent);

    const Vector4& GetMinimum() const { return minimum_; }
    const Vector4& GetMaximum() const { return maximum_; }

private:
    ~VertexBounds() override = default;

    Vector4 minimum_;
    Vector4 maximum_;
};
