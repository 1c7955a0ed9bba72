/*
 * Places a quad so that its pivot falls on a requested position, then draws it through the global
 * canvas. Every Draw variant converts its arguments and ends in either the unrotated or the
 * rotated form, and both overwrite the sprite's centre and transform. The size, pivot, depth and
 * blend mode carry over from one draw to the next.
 */
#include "ui/Sprite2D.h"

#include "core/VectorMath.h"
#include "ui/Canvas2D.h"

#include <cmath>

namespace
{
constexpr float kSpriteOrigin[2] = {0.0f, 0.0f};
} // namespace

Sprite2D::Sprite2D()
{
    Canvas2D::Instance();
}

Sprite2D::Sprite2D(const float* size, const RefHolder<DAL_Texture2D>& texture0,
                   const RefHolder<DAL_Texture2D>& texture1)
    : Quad2D(kSpriteOrigin, size, 0xFFFFFFFFu), depth_(0)
{
    Canvas2D::Instance();
    // The Quad2D constructor has already run Reset, which releases textures, so they can only be
    // set from here on.
    SetTextures(texture0, texture1);
}

void Sprite2D::DrawOnCanvas()
{
    Canvas2D& canvas = *Canvas2D::Instance();
    // The canvas is shared, so depth and blend mode are set again before each quad; they are not
    // put back afterwards.
    canvas.SetDepth(depth_);
    canvas.SetBlendMode(blendMode_);
    canvas.DrawQuad(*this);
}

void Sprite2D::Draw(const Vector4& position)
{
    const Vector4 size = GetSize();
    // Position minus pivot is the min corner, and half the size leads on to the centre. Size (100,
    // 50), pivot (10, 5) and position (200, 100) give min corner (190, 95) and centre (240, 120).
    SetCenter({position.x - pivot_.x + size.x / 2.0f, position.y - pivot_.y + size.y / 2.0f, 0.0f, 0.0f});
    // Clears the turn that an earlier DrawRotated left in the transform.
    SetMatrix(IdentityMatrix());
    DrawOnCanvas();
}

void Sprite2D::DrawAt(const float* position)
{
    Draw({position[0], position[1], 0.0f, 0.0f});
}

void Sprite2D::DrawAtXY(float x, float y)
{
    Draw({x, y, 0.0f, 0.0f});
}

void Sprite2D::DrawAt(const std::uint32_t* position)
{
    DrawAtXY(position[0], position[1]);
}

void Sprite2D::DrawAtXY(std::uint32_t x, std::uint32_t y)
{
    Draw({static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f});
}

void Sprite2D::DrawRotated(float x, float y, float scale, float angle)
{
    const float c = scale * std::cos(angle);
    const float s = scale * std::sin(angle);
    Matrix4 turn = IdentityMatrix();
    turn.rows[0] = {c, s, 0.0f, 0.0f};
    turn.rows[1] = {-s, c, 0.0f, 0.0f};
    turn.rows[2] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The layer turns each corner about the centre: place the centre so
    // that the pivot, once turned, lands on (x, y).
    const Vector4 half = GetHalfSize();
    // The pivot as seen from the centre. With size (100, 50), pivot (0, 0), scale 2 and a quarter
    // turn it is (-50, -25), which turns into (50, -100); for (x, y) = (300, 200) the centre
    // therefore goes to (250, 300).
    const float vx = pivot_.x - half.x;
    const float vy = pivot_.y - half.y;
    SetCenter({x - (vx * turn.rows[0].x + vy * turn.rows[1].x), y - (vx * turn.rows[0].y + vy * turn.rows[1].y),
               0.0f, 0.0f});
    SetMatrix(turn);
    DrawOnCanvas();
}

void Sprite2D::DrawRotated(const Vector4& position, float scale, float angle)
{
    DrawRotated(position.x, position.y, scale, angle);
}

void Sprite2D::DrawRotated(const float* position, float scale, float angle)
{
    DrawRotated(position[0], position[1], scale, angle);
}

void Sprite2D::DrawRotated(const std::uint32_t* position, float scale, float angle)
{
    DrawRotated(static_cast<float>(position[0]), static_cast<float>(position[1]), scale, angle);
}

void Sprite2D::DrawRotated(std::uint32_t x, std::uint32_t y, float scale, float angle)
{
    DrawRotated(static_cast<float>(x), static_cast<float>(y), scale, angle);
}
