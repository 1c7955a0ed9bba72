/*
 * Keeps a rectangle as its min and max corners and works out centre and size from them on demand,
 * so every placement setter ends by writing those two corners. The overloads that take float pairs
 * or packed colours convert their arguments and hand over to the Vector4 forms. The coordinates of
 * both textures share two vectors, and Reset restores everything except corners and colours.
 */
#include "ui/Quad2D.h"

#include "ui/Layer2DVertex.h"

namespace
{
constexpr Vector4 kQuadWhite = {1.0f, 1.0f, 1.0f, 1.0f};

// The pointer must address at least two floats; z and w are filled with 0.
Vector4 QuadPair(const float* values)
{
    return {values[0], values[1], 0.0f, 0.0f};
}
} // namespace

Quad2D::Quad2D()
{
    // Reset leaves corners and colours alone, so the constructor has to set the colours itself.
    Reset();
    SetColorVector(kQuadWhite, kAllCorners);
}

Quad2D::Quad2D(const Vector4& centre, const Vector4& size, const Vector4& colour)
{
    Reset();
    SetColorVector(colour, kAllCorners);
    SetCenterSize(centre, size);
}

Quad2D::Quad2D(const Vector4& centre, const Vector4& size, std::uint32_t colour)
    : Quad2D(centre, size, UnpackLayer2DColour(colour))
{
}

Quad2D::Quad2D(const float* centre, const float* size, const Vector4& colour)
    : Quad2D(QuadPair(centre), QuadPair(size), colour)
{
}

Quad2D::Quad2D(const float* centre, const float* size, std::uint32_t colour)
    : Quad2D(QuadPair(centre), QuadPair(size), UnpackLayer2DColour(colour))
{
}

void Quad2D::Reset()
{
    uvAtMin_ = {0.0f, 0.0f, 0.0f, 0.0f};
    uvAtMax_ = {1.0f, 1.0f, 1.0f, 1.0f};
    clamp_ = false;
    // ResetShape keeps the gray flag and the custom shader, so both are cleared here first; it
    // then finds the two textures already released.
    SetGray(false);
    ReleaseTextures();
    ResetShape();
}

void Quad2D::SetCenter(const Vector4& centre)
{
    // GetSize reads the old corners before SetCenterSize overwrites them. Moving (10, 20)-(30, 60)
    // to centre (0, 0) keeps the size (20, 40) and gives (-10, -20)-(10, 20).
    SetCenterSize(centre, GetSize());
}

void Quad2D::SetCenter(const float* centre)
{
    SetCenter(QuadPair(centre));
}

void Quad2D::SetSize(const Vector4& size)
{
    SetCenterSize(GetCenter(), size);
}

void Quad2D::SetSize(const float* size)
{
    SetSize(QuadPair(size));
}

void Quad2D::SetCenterSize(const Vector4& centre, const Vector4& size)
{
    // A negative size is stored as given: the min corner then lies beyond the max one, and GetSize
    // reads the negative value back.
    minCorner_ = {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, 0.0f, 0.0f};
    maxCorner_ = {centre.x + size.x / 2.0f, centre.y + size.y / 2.0f, 0.0f, 0.0f};
}

void Quad2D::SetCenterSize(const float* centre, const float* size)
{
    SetCenterSize(QuadPair(centre), QuadPair(size));
}

void Quad2D::SetRect(const Vector4& minCorner, const Vector4& maxCorner)
{
    minCorner_ = {minCorner.x, minCorner.y, 0.0f, 0.0f};
    maxCorner_ = {maxCorner.x, maxCorner.y, 0.0f, 0.0f};
}

void Quad2D::SetRect(const float* minCorner, const float* maxCorner)
{
    SetRect(QuadPair(minCorner), QuadPair(maxCorner));
}

Vector4 Quad2D::GetCenter() const
{
    return {(minCorner_.x + maxCorner_.x) / 2.0f, (minCorner_.y + maxCorner_.y) / 2.0f, 0.0f, 0.0f};
}

Vector4 Quad2D::GetSize() const
{
    return {maxCorner_.x - minCorner_.x, maxCorner_.y - minCorner_.y, 0.0f, 0.0f};
}

Vector4 Quad2D::GetHalfSize() const
{
    const Vector4 size = GetSize();
    return {size.x / 2.0f, size.y / 2.0f, 0.0f, 0.0f};
}

void Quad2D::SetColorVector(const Vector4& colour, std::int32_t corner)
{
    if (corner == kAllCorners)
    {
        for (Vector4& each : colors_)
            each = colour;
    }
    else if (corner >= 0 && corner < 4)
    {
        colors_[corner] = colour;
    }
}

void Quad2D::SetColor(std::uint32_t colour, std::int32_t corner)
{
    SetColorVector(UnpackLayer2DColour(colour), corner);
}

// Only the chosen texture's half of the two vectors changes. Texture 1 with (0.5, 0, 1, 0.5) puts
// 0.5, 0 in z, w of uvAtMin_ and 1, 0.5 in z, w of uvAtMax_, leaving x, y for texture 0.
void Quad2D::SetUVRect(std::int32_t texture, float uMin, float vMin, float uMax, float vMax)
{
    if (texture == 0)
    {
        uvAtMin_.x = uMin;
        uvAtMin_.y = vMin;
        uvAtMax_.x = uMax;
        uvAtMax_.y = vMax;
    }
    else if (texture == 1)
    {
        uvAtMin_.z = uMin;
        uvAtMin_.w = vMin;
        uvAtMax_.z = uMax;
        uvAtMax_.w = vMax;
    }
}

void Quad2D::SetUVRect(std::int32_t texture, const Layer2DUV& atMin, const Layer2DUV& atMax)
{
    SetUVRect(texture, atMin.u, atMin.v, atMax.u, atMax.v);
}

void Quad2D::SetUVs(const Vector4& atMin, const Vector4& atMax)
{
    uvAtMin_ = atMin;
    uvAtMax_ = atMax;
}

void Quad2D::SetUVs(const float* values)
{
    // Reads eight floats: texture 0 runs from values 0, 1 to values 4, 5, and texture 1 from
    // values 2, 3 to values 6, 7.
    SetUVs({values[0], values[1], values[2], values[3]}, {values[4], values[5], values[6], values[7]});
}

Layer2DUV Quad2D::GetUVMin(std::int32_t texture) const
{
    if (texture == 0)
        return {uvAtMin_.x, uvAtMin_.y};
    if (texture == 1)
        return {uvAtMin_.z, uvAtMin_.w};
    return {};
}

Layer2DUV Quad2D::GetUVMax(std::int32_t texture) const
{
    if (texture == 0)
        return {uvAtMax_.x, uvAtMax_.y};
    if (texture == 1)
        return {uvAtMax_.z, uvAtMax_.w};
    return {};
}
