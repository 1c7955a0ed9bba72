#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"

#include <array>
#include <cstdint>

class DAL_Device;
class EffectPass;

// The unit square of the post-process stages: six vertices of a position
// (three floats) and a texture coordinate (two floats), drawn as a triangle
// list. The effects map it onto the whole target with "IN_Viewport" =
// (2, -2, -1, 1), so (0, 0) is the top-left corner.
class FullScreenQuad
{
public:
    static constexpr std::uint32_t kVertexCount = 6;
    static constexpr std::uint32_t kStride = 20;
    using Vertices = std::array<float, kVertexCount * 5>;

    // The two triangles (0,0)(1,0)(1,1) and (0,0)(1,1)(0,1).
    static const Vertices kDiagonalCut;
    // The two triangles (0,0)(1,0)(0,1) and (1,0)(1,1)(0,1).
    static const Vertices kAntiDiagonalCut;

    explicit FullScreenQuad(const Vertices& vertices) : vertices_(vertices) {}

    // The vertex buffer with the vertices and the declaration; nothing
    // without a device.
    void Create(DAL_Device* device);
    // Writes the vertices into the buffer again, after the device was lost.
    void Refill();
    // Binds the buffer, the declaration and the triangle list.
    void Bind(const RefHolder<DAL_Commandbuffer>& commandBuffer) const;
    // Draws the quad with the pass; nothing without a pass or buffer.
    void Draw(const RefHolder<DAL_Commandbuffer>& commandBuffer, EffectPass* pass) const;

    bool IsReady() const { return vertexBuffer_ && declaration_; }
    const RefHolder<DAL_VertexBuffer>& GetVertexBuffer() const { return vertexBuffer_; }
    const RefHolder<DAL_VertexDeclaration>& GetDeclaration() const { return declaration_; }

private:
    Vertices vertices_;
    RefHolder<DAL_VertexBuffer> vertexBuffer_;
    RefHolder<DAL_VertexDeclaration> declaration_;
};
