#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_Texture2D.h"

#include <cstdint>

// What the canvas's quads and triangles share: the transform, the quad
// type that picks the drawing pass, the gray flag, two textures and a
// custom pixel shader.
class alignas(16) Shape2D
{
public:
    // Quad types; any other value is kept but draws nothing.
    static constexpr std::int32_t kOneTexture = 1;
    static constexpr std::int32_t kCombined = 2;
    static constexpr std::int32_t kMultiplied = 3;
    static constexpr std::int32_t kCustomShader = 5;

    // Sixteen floats, row by row.
    void SetMatrix(const float* values);
    void SetMatrix(const Matrix4& matrix) { transform_ = matrix; }
    // Each replaces the whole transform; angles in radians.
    void SetRotationX(float angle);
    void SetRotationY(float angle);
    void SetRotationZ(float angle);
    // Pitch, yaw and roll.
    void SetRotation(const Vector4& angles);
    void SetRotation(float pitch, float yaw, float roll);
    const Matrix4& GetTransform() const { return transform_; }

    void SetType(std::int32_t type) { type_ = type; }
    std::int32_t GetType() const { return type_; }
    void SetGray(bool on) { gray_ = on; }
    bool IsGray() const { return gray_; }

    void SetTextures(const RefHolder<DAL_Texture2D>& texture0, const RefHolder<DAL_Texture2D>& texture1);
    // Texture 0 or 1; others are ignored, and read back empty.
    void SetTexture(std::int32_t index, const RefHolder<DAL_Texture2D>& texture);
    RefHolder<DAL_Texture2D> GetTexture(std::int32_t index) const;
    void SetCustomShader(const RefHolder<DAL_PixelShader>& shader) { customShader_ = shader; }
    RefHolder<DAL_PixelShader> GetCustomShader() const { return customShader_; }
    // The custom shader, then texture 1, then texture 0.
    void ReleaseTextures();

protected:
    Shape2D();
    ~Shape2D() { ReleaseTextures(); }
    Shape2D(const Shape2D&) = default;
    Shape2D& operator=(const Shape2D&) = default;

    // Type 1, the identity, no textures; the shader and gray flag stay.
    void ResetShape();

private:
    Matrix4 transform_;
    std::int32_t type_ = kOneTexture;
    bool gray_ = false;
    RefHolder<DAL_Texture2D> texture0_;
    RefHolder<DAL_Texture2D> texture1_;
    RefHolder<DAL_PixelShader> customShader_;
};
