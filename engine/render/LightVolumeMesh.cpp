/*
 * Holds a light volume's geometry on the processor side and in device buffers. The constructor
 * builds the outline points and creates the buffers, Upload writes the same arrays into them
 * again, and Draw binds and draws them.
 */
#include "render/LightVolumeMesh.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Format.h"

LightVolumeMesh::LightVolumeMesh(DAL_Device* device, std::span<const float> positions,
                                 std::span<const std::uint16_t> indices)
    : positions_(positions), indices_(indices)
{
    // The outline leaves out vertex 0, which the cone and cylinder tables never index. At least
    // one vertex is required, or the unsigned count minus 1 would wrap.
    outline_.reserve(GetVertexCount() - 1);
    for (std::uint32_t vertex = 1; vertex < GetVertexCount(); ++vertex)
        outline_.push_back({positions_[vertex * 3], positions_[vertex * 3 + 1], positions_[vertex * 3 + 2], 1.0f});
    // The outline is complete by now, so a mesh without a device still has it.
    if (device == nullptr)
        return;
    device->CreateVertexBuffer(&vertexBuffer_, GetVertexCount() * kStride, false, false, 1, 0, positions_.data());
    device->CreateIndexBuffer(&indexBuffer_, GetIndexCount() * 2, DAL_FORMAT_R16_UINT, false, false, 1,
                              indices_.data());
    const DAL_VertexElement position = DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, 0);
    device->CreateVertexDeclaration(&declaration_, &position, 1);
}

// Creates nothing: a buffer that does not exist is passed over.
void LightVolumeMesh::Upload()
{
    if (vertexBuffer_)
        vertexBuffer_->Update(positions_.data(), 0, GetVertexCount() * kStride);
    if (indexBuffer_)
        indexBuffer_->Update(indices_.data(), 0, GetIndexCount() * 2);
}

void LightVolumeMesh::Draw(DAL_Commandbuffer& commandBuffer) const
{
    const std::uint32_t offset = 0;
    const std::uint32_t stride = kStride;
    commandBuffer.SetVertexBuffers(&vertexBuffer_, 1, &offset, &stride);
    commandBuffer.SetVertexDeclaration(declaration_);
    commandBuffer.SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    // Without an index buffer the vertices are drawn in their stored order.
    if (indexBuffer_)
    {
        commandBuffer.SetIndexBuffer(indexBuffer_, 0);
        commandBuffer.DrawIndexed(GetIndexCount(), 0, 0);
    }
    else
    {
        commandBuffer.SetIndexBuffer(RefHolder<DAL_IndexBuffer>(), 0);
        commandBuffer.Draw(GetVertexCount(), 0);
    }
}
