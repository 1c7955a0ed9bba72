#pragma once

#include "core/Vector4.h"
#include "ui/Shape2D.h"

#include <cstdint>

// The triangle counterpart of Quad2D: three corners with their colours and
// coordinates of two textures (texture 0 in x, y, texture 1 in z, w) and the
// shared shape state. Its coordinates always wrap.
class alignas(16) Triangle2D : public Shape2D
{
public:
    // Corners at the origin, white, no coordinates.
    Triangle2D();
    Triangle2D(const Vector4& p0, const Vector4& c0, const Vector4& p1, const Vector4& c1, const Vector4& p2,
               const Vector4& c2);
    Triangle2D(const Vector4& p0, std::uint32_t c0, const Vector4& p1, std::uint32_t c1, const Vector4& p2,
               std::uint32_t c2);
    Triangle2D(const float* p0, const Vector4& c0, const float* p1, const Vector4& c1, const float* p2,
               const Vector4& c2);
    Triangle2D(const float* p0, std::uint32_t c0, const float* p1, std::uint32_t c1, const float* p2,
               std::uint32_t c2);
    Triangle2D(const Triangle2D&) = default;
    Triangle2D& operator=(const Triangle2D&) = default;
    ~Triangle2D() = default;

    // Drops both textures (the custom shader stays), type 1, the identity.
    void Reset() { ResetShape(); }

    // Corner 0..2; others change nothing.
    void SetPosition(const Vector4& position, std::int32_t corner);
    void SetColorVector(const Vector4& colour, std::int32_t corner);
    void SetUV(const Vector4& uv, std::int32_t corner);
    void SetUVs(const Vector4& uv0, const Vector4& uv1, const Vector4& uv2);
    const Vector4 (&GetPositions() const)[3] { return positions_; }
    const Vector4 (&GetColors() const)[3] { return colors_; }
    const Vector4 (&GetUVs() const)[3] { return uvs_; }

private:
    Vector4 positions_[3];
    Vector4 colors_[3];
    Vector4 uvs_[3];
};
