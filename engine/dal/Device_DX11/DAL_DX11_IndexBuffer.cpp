/*
 * Builds an index buffer on the shared copied-buffer base and keeps it on its device's list for as
 * long as it lives. Both constructors join the list and the destructor leaves it, so the device
 * must outlive the buffer.
 */
#include "dal/Device_DX11/DAL_DX11_IndexBuffer.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"

DAL_DX11_IndexBuffer::DAL_DX11_IndexBuffer(DAL_DX11_Device& device, std::uint32_t size, DAL_FormatWord format,
                                           bool dynamic, bool staging, std::uint32_t copies, const void* initialData)
    : DAL_DX11_CopiedBuffer(device, size, dynamic, staging, copies, true,
                            DAL_DX11_BufferCopies::ShaderAccessible(d3d11::kBindIndexBuffer,
                                                                    (format & kFormatShaderAccess) != 0,
                                                                    (format & kFormatRawViews) != 0),
                            initialData),
      device_(device), format_(format)
{
    // Format bits 22 and 23 only widen the binding; format_ still keeps the whole word.
    device_.GetIndexBuffers().Add(this);
}

DAL_DX11_IndexBuffer::DAL_DX11_IndexBuffer(DAL_DX11_Device& device, std::uint32_t size, DAL_FormatWord format,
                                           const DAL_Device::BufferFill& fill)
    : DAL_DX11_CopiedBuffer(device, size, DAL_DX11_BufferCopies::Binding{d3d11::kBindIndexBuffer}, fill),
      device_(device), format_(format)
{
    device_.GetIndexBuffers().Add(this);
}

DAL_DX11_IndexBuffer::~DAL_DX11_IndexBuffer()
{
    // Runs before the base is torn down, so the list drops the pointer while the object is whole.
    device_.GetIndexBuffers().Remove(this);
}
