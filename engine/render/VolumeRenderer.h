#pragma once

#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Texture.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/DAL_VertexDeclaration.h"
#include "render/Effect.h"

#include <cstdint>
#include <vector>

class EffectParameter;
class EffectTechnique;
class Renderer;

// One corner of a volume triangle, the same in the list and in the vertex
// buffer: a world position and a colour of bytes red, green, blue, alpha.
struct VolumeVertex
{
    float x;
    float y;
    float z;
    std::uint32_t colour;
};
static_assert(sizeof(VolumeVertex) == 16, "volume vertices are 16 bytes in the vertex buffer");

// The frame's light volumes, such as the glowing cones of spot lights:
// coloured world-space triangles collected through the frame and added onto
// the scene, hidden behind opaque geometry but not behind each other. Render
// thread only.
class VolumeRenderer
{
public:
    // Vertices the buffer holds; a multiple of three, so a draw of it ends
    // on a whole triangle.
    static constexpr std::uint32_t kBufferVertices = 24576;
    static constexpr std::uint32_t kBufferCopies = 2;
    static constexpr std::uint32_t kReservedVertices = 6144;

    // Without the "DrawVolumes" effect nothing is drawn, while the list
    // still fills.
    explicit VolumeRenderer(Renderer& renderer);
    ~VolumeRenderer() = default;
    VolumeRenderer(const VolumeRenderer&) = delete;
    VolumeRenderer& operator=(const VolumeRenderer&) = delete;

    // Empties the list, keeping its storage.
    void BeginFrame();
    // Producers add whole triangles, three vertices each.
    void AddVertex(const Vector4& position, std::uint32_t colour);
    // Adds the list onto the begun framebuffer through the renderer's
    // camera. The first call of a frame copies the list into the vertex
    // buffer and later ones draw that copy again; a list longer than the
    // buffer is copied and drawn a buffer's worth of triangles at a time on
    // every call. The depth texture is not read.
    void Render(const RefHolder<DAL_Commandbuffer>& commandbuffer, const RefHolder<DAL_Texture>& depthTexture);

    const std::vector<VolumeVertex>& GetVertices() const { return vertices_; }
    const RefHolder<DAL_VertexBuffer>& GetVertexBuffer() const { return vertexBuffer_; }

private:
    bool Upload(std::size_t first, std::uint32_t count);
    void Draw(const RefHolder<DAL_Commandbuffer>& commandbuffer, std::uint32_t count);

    Renderer& renderer_;
    RefHolder<DAL_VertexBuffer> vertexBuffer_;
    RefHolder<DAL_VertexDeclaration> vertexLayout_;
    RefHolder<Effect> effect_;
    EffectTechnique* technique_ = nullptr;
    EffectParameter* cameraProjection_ = nullptr;
    // The list of this frame is in the vertex buffer.
    bool uploaded_ = false;
    std::vector<VolumeVertex> vertices_;
};
