#pragma once

#include "core/Vector4.h"
#include "ui/Layer2DRecords.h"
#include "ui/Shape2D.h"

#include <cstdint>

// One textured, coloured, transformable rectangle for the 2D layers: two
// corners, four corner colours, coordinates of two textures (texture 0 in
// x, y, texture 1 in z, w), a clamp flag and the shared shape state, its
// transform applied about the centre. The canvas draws it.
class alignas(16) Quad2D : public Shape2D
{
public:
    // SetColor's corner for all four.
    static constexpr std::int32_t kAllCorners = -1;

    // White, at the origin with no size.
    Quad2D();
    Quad2D(const Vector4& centre, const Vector4& size, const Vector4& colour);
    Quad2D(const Vector4& centre, const Vector4& size, std::uint32_t colour);
    Quad2D(const float* centre, const float* size, const Vector4& colour);
    Quad2D(const float* centre, const float* size, std::uint32_t colour);
    Quad2D(const Quad2D&) = default;
    Quad2D& operator=(const Quad2D&) = default;
    ~Quad2D() = default;

    // Back to type 1, whole 0..1 coordinates, the identity, flags off, no
    // textures or shader; corners and colours stay.
    void Reset();

    void SetCenter(const Vector4& centre);
    void SetCenter(const float* centre);
    void SetSize(const Vector4& size);
    void SetSize(const float* size);
    void SetCenterSize(const Vector4& centre, const Vector4& size);
    void SetCenterSize(const float* centre, const float* size);
    void SetRect(const Vector4& minCorner, const Vector4& maxCorner);
    void SetRect(const float* minCorner, const float* maxCorner);
    Vector4 GetCenter() const;
    Vector4 GetSize() const;
    Vector4 GetHalfSize() const;
    const Vector4& GetMinCorner() const { return minCorner_; }
    const Vector4& GetMaxCorner() const { return maxCorner_; }

    // Corner 0..3, or kAllCorners; other corners change nothing.
    void SetColorVector(const Vector4& colour, std::int32_t corner);
    void SetColor(std::uint32_t colour, std::int32_t corner);
    const Vector4 (&GetColors() const)[4] { return colors_; }

    // For texture 0 or 1; other textures change nothing.
    void SetUVRect(std::int32_t texture, float uMin, float vMin, float uMax, float vMax);
    void SetUVRect(std::int32_t texture, const Layer2DUV& atMin, const Layer2DUV& atMax);
    void SetUVs(const Vector4& atMin, const Vector4& atMax);
    // uvAtMin's four components, then uvAtMax's.
    void SetUVs(const float* values);
    // (0, 0) for textures other than 0 and 1.
    Layer2DUV GetUVMin(std::int32_t texture) const;
    Layer2DUV GetUVMax(std::int32_t texture) const;
    const Vector4& GetUVAtMin() const { return uvAtMin_; }
    const Vector4& GetUVAtMax() const { return uvAtMax_; }

    void SetClamp(bool on) { clamp_ = on; }
    bool IsClamp() const { return clamp_; }

private:
    Vector4 minCorner_;
    Vector4 maxCorner_;
    Vector4 colors_[4];
    Vector4 uvAtMin_;
    Vector4 uvAtMax_;
    bool clamp_ = false;
};
