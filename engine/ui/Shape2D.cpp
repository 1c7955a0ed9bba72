/*
 * Holds the transform, textures and drawing flags of a 2D shape. The rotation setters build a
 * fresh matrix and overwrite the old one, so calling two in a row keeps the last turn instead of
 * combining them.
 */
#include "ui/Shape2D.h"

#include "core/VectorMath.h"

#include <cmath>

namespace
{
// A turn about one axis for row vectors: the two other axes' rows.
Matrix4 Shape2DAxisTurn(float angle, int first, int second)
{
    // Turns the first axis towards the second. With axes 0 and 1 and a quarter turn, row 0 becomes
    // (0, 1, 0, 0) and row 1 (-1, 0, 0, 0), so the row vector (1, 0) lands on (0, 1). The other
    // two rows stay those of the identity.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 m = IdentityMatrix();
    float* const a = &m.rows[first].x;
    float* const b = &m.rows[second].x;
    a[first] = c;
    a[second] = s;
    b[first] = -s;
    b[second] = c;
    return m;
}
} // namespace

Shape2D::Shape2D() : transform_(IdentityMatrix()) {}

void Shape2D::ResetShape()
{
    texture0_.Release();
    texture1_.Release();
    transform_ = IdentityMatrix();
    type_ = kOneTexture;
}

void Shape2D::ReleaseTextures()
{
    customShader_.Release();
    texture1_.Release();
    texture0_.Release();
}

void Shape2D::SetMatrix(const float* values)
{
    for (int row = 0; row < 4; ++row)
        transform_.rows[row] = {values[row * 4], values[row * 4 + 1], values[row * 4 + 2], values[row * 4 + 3]};
}

void Shape2D::SetRotationX(float angle)
{
    transform_ = Shape2DAxisTurn(angle, 1, 2);
}

void Shape2D::SetRotationY(float angle)
{
    // The axes go in as z, x to keep the cyclic order of the X and Z turns; swapping them would
    // reverse the direction of the turn.
    transform_ = Shape2DAxisTurn(angle, 2, 0);
}

void Shape2D::SetRotationZ(float angle)
{
    transform_ = Shape2DAxisTurn(angle, 0, 1);
}

void Shape2D::SetRotation(const Vector4& angles)
{
    transform_ = RotationMatrixFromRollPitchYaw(angles);
}

void Shape2D::SetRotation(float pitch, float yaw, float roll)
{
    SetRotation({pitch, yaw, roll, 0.0f});
}

void Shape2D::SetTextures(const RefHolder<DAL_Texture2D>& texture0, const RefHolder<DAL_Texture2D>& texture1)
{
    texture0_ = texture0;
    texture1_ = texture1;
}

void Shape2D::SetTexture(std::int32_t index, const RefHolder<DAL_Texture2D>& texture)
{
    if (index == 0)
        texture0_ = texture;
    else if (index == 1)
        texture1_ = texture;
}

RefHolder<DAL_Texture2D> Shape2D::GetTexture(std::int32_t index) const
{
    if (index == 0)
        return texture0_;
    if (index == 1)
        return texture1_;
    // An index without a slot has no holder to refer to, which is why the result is a value and
    // not a reference.
    return {};
}
