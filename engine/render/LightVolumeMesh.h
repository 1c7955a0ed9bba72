#pragma once

#include "core/RefHolder.h"
#include "core/VectorMath.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_IndexBuffer.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"

#include <cstdint>
#include <span>
#include <vector>

class DAL_Device;

// A closed unit mesh that the deferred lighter draws over the screen area of
// one light; the light's volume matrix scales and places it. Vertex 0 is the
// origin and no triangle uses it. Every triangle (a, b, c) has
// (b - a) x (c - a) pointing out of the shape. The corner points stay on the
// processor side for the light's screen-rectangle and plane tests.
class LightVolumeMesh
{
public:
    static constexpr std::uint32_t kStride = 12;

    virtual ~LightVolumeMesh() = default;
    LightVolumeMesh(const LightVolumeMesh&) = delete;
    LightVolumeMesh& operator=(const LightVolumeMesh&) = delete;

    // Writes the tables into the device buffers again, after a device reset.
    void Upload();
    void Draw(DAL_Commandbuffer& commandBuffer) const;

    std::uint32_t GetVertexCount() const { return static_cast<std::uint32_t>(positions_.size() / 3); }
    std::uint32_t GetIndexCount() const { return static_cast<std::uint32_t>(indices_.size()); }
    // x, y, z of every vertex.
    std::span<const float> GetPositions() const { return positions_; }
    std::span<const std::uint16_t> GetIndices() const { return indices_; }
    // Vertices 1 .. count-1 with w = 1.
    const std::vector<Vector4>& GetOutlinePoints() const { return outline_; }

protected:
    // Without a device only the processor-side tables exist.
    LightVolumeMesh(DAL_Device* device, std::span<const float> positions, std::span<const std::uint16_t> indices);

private:
    std::span<const float> positions_;
    std::span<const std::uint16_t> indices_;
    RefHolder<DAL_IndexBuffer> indexBuffer_;
    RefHolder<DAL_VertexBuffer> vertexBuffer_;
    RefHolder<DAL_VertexDeclaration> declaration_;
    std::vector<Vector4> outline_;
};
