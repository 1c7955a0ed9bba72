/*
 * Builds vertex buffers on the copied-buffer base, which receives size, bindings and initial
 * contents, and keeps each buffer in the device's list between construction and destruction.
 */
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"

DAL_DX11_VertexBuffer::DAL_DX11_VertexBuffer(DAL_DX11_Device& device, std::uint32_t size, bool dynamic, bool staging,
                                             std::uint32_t copies, std::uint32_t flags, const void* initialData)
    : DAL_DX11_CopiedBuffer(device, size, dynamic, staging, copies, true,
                            DAL_DX11_BufferCopies::ShaderAccessible(d3d11::kBindVertexBuffer,
                                                                    (flags & kFlagShaderAccess) != 0,
                                                                    (flags & kFlagRawViews) != 0),
                            initialData),
      device_(device)
{
    // Joins last, once the base is built, so a base constructor that throws leaves no entry
    // behind.
    device_.GetVertexBuffers().Add(this);
}

DAL_DX11_VertexBuffer::DAL_DX11_VertexBuffer(DAL_DX11_Device& device, std::uint32_t size,
                                             const DAL_Device::BufferFill& fill)
    : DAL_DX11_CopiedBuffer(device, size, DAL_DX11_BufferCopies::Binding{d3d11::kBindVertexBuffer}, fill),
      device_(device)
{
    // This form takes no flags: its binding names the vertex buffer use alone.
    device_.GetVertexBuffers().Add(this);
}

DAL_DX11_VertexBuffer::~DAL_DX11_VertexBuffer()
{
    // Runs before the base is destroyed, so the list never holds a half-destroyed buffer.
    device_.GetVertexBuffers().Remove(this);
}
