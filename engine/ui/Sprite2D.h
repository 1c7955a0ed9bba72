#pragma once

#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Texture2D.h"
#include "ui/Quad2D.h"

#include <cstdint>

// A quad drawn at a position through the global canvas: its pivot (a point
// measured from the min corner) lands on the position, and rotated draws
// turn and scale about it. It also keeps the blend mode and depth it draws
// with. Every sprite draws through whichever global canvas is current, so
// none is left pointing at one that was deleted.
class alignas(16) Sprite2D : public Quad2D
{
public:
    static constexpr std::uint32_t kUnsetDepth = 0xFFFF;

    // White, no size, depth kUnsetDepth.
    Sprite2D();
    // Centred on the origin with that size (a float pair), depth 0.
    Sprite2D(const float* size, const RefHolder<DAL_Texture2D>& texture0, const RefHolder<DAL_Texture2D>& texture1);

    void SetPivot(float x, float y) { pivot_ = {x, y, 0.0f, 0.0f}; }
    void SetPivot(const float* pivot) { SetPivot(pivot[0], pivot[1]); }
    const Vector4& GetPivot() const { return pivot_; }
    void SetBlendMode(std::int32_t mode) { blendMode_ = mode; }
    std::int32_t GetBlendMode() const { return blendMode_; }
    void SetDepth(std::uint32_t depth) { depth_ = depth; }
    std::uint32_t GetDepth() const { return depth_; }

    // The pivot at the position, unrotated.
    void Draw(const Vector4& position);
    void DrawAt(const float* position);
    void DrawAtXY(float x, float y);
    void DrawAt(const std::uint32_t* position);
    void DrawAtXY(std::uint32_t x, std::uint32_t y);
    // Scaled by scale and turned by angle radians about the pivot, which
    // lands on (x, y); a positive angle turns x towards y.
    void DrawRotated(float x, float y, float scale, float angle);
    void DrawRotated(const Vector4& position, float scale, float angle);
    void DrawRotated(const float* position, float scale, float angle);
    void DrawRotated(const std::uint32_t* position, float scale, float angle);
    void DrawRotated(std::uint32_t x, std::uint32_t y, float scale, float angle);

private:
    void DrawOnCanvas();

    Vector4 pivot_;
    std::int32_t blendMode_ = 1;
    std::uint32_t depth_ = kUnsetDepth;
};
