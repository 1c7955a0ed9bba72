/*
 * Creates shader-accessible buffers on top of the copied-buffer base and keeps each one in the
 * device's list from the end of its construction until its destructor runs.
 */
#include "dal/Device_DX11/DAL_DX11_StructuredBuffer.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"

namespace
{
using Binding = DAL_DX11_BufferCopies::Binding;

Binding Structured(std::uint32_t elementSize, bool raw)
{
    // Direct3D 11 does not let one buffer be both structured and open to raw views, so the raw
    // case carries no element stride.
    if (raw)
        return {DAL_DX11_BufferCopies::kShaderAccess, d3d11::kMiscBufferAllowRawViews, 0};
    return {DAL_DX11_BufferCopies::kShaderAccess, d3d11::kMiscBufferStructured, elementSize};
}
} // namespace

DAL_DX11_StructuredBuffer::DAL_DX11_StructuredBuffer(DAL_DX11_Device& device, std::uint32_t elementCount,
                                                     std::uint32_t elementSize, bool dynamic, bool staging,
                                                     std::uint32_t copies, std::uint32_t flags,
                                                     const void* initialData)
    : DAL_DX11_CopiedBuffer(device, elementCount * elementSize, dynamic, staging, copies, false,
                            Structured(elementSize, (flags & kFlagRawViews) != 0), initialData),
      device_(device), elementCount_(elementCount), elementSize_(elementSize)
{
    // Runs after the base and the fields are set, so the list receives a buffer whose sizes can be
    // read.
    device_.GetStructuredBuffers().Add(this);
}

DAL_DX11_StructuredBuffer::~DAL_DX11_StructuredBuffer()
{
    device_.GetStructuredBuffers().Remove(this);
}
