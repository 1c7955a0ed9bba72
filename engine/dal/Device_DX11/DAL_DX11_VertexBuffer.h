#pragma once

#include "dal/DAL_Device.h"
#include "dal/DAL_VertexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_CopiedBuffer.h"

class DAL_DX11_Device;

class DAL_DX11_VertexBuffer : public DAL_DX11_CopiedBuffer<DAL_VertexBuffer>
{
public:
    // Flag 0x40 also binds the copies for shader reads and unordered access,
    // as structured buffers, or with 0x80 as raw ones.
    static constexpr std::uint32_t kFlagShaderAccess = 0x40;
    static constexpr std::uint32_t kFlagRawViews = 0x80;

    // Joins the device's list.
    DAL_DX11_VertexBuffer(DAL_DX11_Device& device, std::uint32_t size, bool dynamic, bool staging,
                          std::uint32_t copies, std::uint32_t flags, const void* initialData);
    // An immutable one whose data fill writes in place.
    DAL_DX11_VertexBuffer(DAL_DX11_Device& device, std::uint32_t size, const DAL_Device::BufferFill& fill);

    static void Destroy(DAL_DX11_VertexBuffer* buffer) { DeleteObject(buffer); }

protected:
    ~DAL_DX11_VertexBuffer() override;

private:
    DAL_DX11_Device& device_;
};
