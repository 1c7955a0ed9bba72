/*
 * Builds and edits the three corners of a 2D triangle, held as parallel arrays of positions,
 * colours and texture coordinates in which one index means the same corner. Constructors taking
 * packed colours or float pointers convert them and delegate to the Vector4 constructor, which
 * also resets the shared shape state.
 */
#include "ui/Triangle2D.h"

#include "ui/Layer2DVertex.h"

namespace
{
// Reads exactly two floats, so a caller's array needs x and y only; z and w become 0.
Vector4 TrianglePoint(const float* values)
{
    return {values[0], values[1], 0.0f, 0.0f};
}
} // namespace

Triangle2D::Triangle2D()
{
    Reset();
    for (Vector4& colour : colors_)
        colour = {1.0f, 1.0f, 1.0f, 1.0f};
}

Triangle2D::Triangle2D(const Vector4& p0, const Vector4& c0, const Vector4& p1, const Vector4& c1, const Vector4& p2,
                       const Vector4& c2)
    : positions_{p0, p1, p2}, colors_{c0, c1, c2}
{
    Reset();
}

Triangle2D::Triangle2D(const Vector4& p0, std::uint32_t c0, const Vector4& p1, std::uint32_t c1, const Vector4& p2,
                       std::uint32_t c2)
    : Triangle2D(p0, UnpackLayer2DColour(c0), p1, UnpackLayer2DColour(c1), p2, UnpackLayer2DColour(c2))
{
}

Triangle2D::Triangle2D(const float* p0, const Vector4& c0, const float* p1, const Vector4& c1, const float* p2,
                       const Vector4& c2)
    : Triangle2D(TrianglePoint(p0), c0, TrianglePoint(p1), c1, TrianglePoint(p2), c2)
{
}

Triangle2D::Triangle2D(const float* p0, std::uint32_t c0, const float* p1, std::uint32_t c1, const float* p2,
                       std::uint32_t c2)
    : Triangle2D(TrianglePoint(p0), UnpackLayer2DColour(c0), TrianglePoint(p1), UnpackLayer2DColour(c1),
                 TrianglePoint(p2), UnpackLayer2DColour(c2))
{
}

void Triangle2D::SetPosition(const Vector4& position, std::int32_t corner)
{
    if (corner >= 0 && corner < 3)
        positions_[corner] = position;
}

void Triangle2D::SetColorVector(const Vector4& colour, std::int32_t corner)
{
    if (corner >= 0 && corner < 3)
        colors_[corner] = colour;
}

// Replaces the corner's coordinates for both textures at once, since they travel in one vector; a
// caller changing one texture must pass the other's values too.
void Triangle2D::SetUV(const Vector4& uv, std::int32_t corner)
{
    if (corner >= 0 && corner < 3)
        uvs_[corner] = uv;
}

void Triangle2D::SetUVs(const Vector4& uv0, const Vector4& uv1, const Vector4& uv2)
{
    uvs_[0] = uv0;
    uvs_[1] = uv1;
    uvs_[2] = uv2;
}
