#pragma once

#include "dal/DAL_Device.h"
#include "dal/DAL_IndexBuffer.h"
#include "dal/Device_DX11/DAL_DX11_CopiedBuffer.h"

class DAL_DX11_Device;

class DAL_DX11_IndexBuffer : public DAL_DX11_CopiedBuffer<DAL_IndexBuffer>
{
public:
    // Bits of the format word that bind the copies as a vertex buffer's
    // flags 0x40 and 0x80 do.
    static constexpr DAL_FormatWord kFormatShaderAccess = DAL_FormatWord{1} << 22;
    static constexpr DAL_FormatWord kFormatRawViews = DAL_FormatWord{1} << 23;

    // Joins the device's list.
    DAL_DX11_IndexBuffer(DAL_DX11_Device& device, std::uint32_t size, DAL_FormatWord format, bool dynamic,
                         bool staging, std::uint32_t copies, const void* initialData);
    // An immutable one whose data fill writes in place.
    DAL_DX11_IndexBuffer(DAL_DX11_Device& device, std::uint32_t size, DAL_FormatWord format,
                         const DAL_Device::BufferFill& fill);

    static void Destroy(DAL_DX11_IndexBuffer* buffer) { DeleteObject(buffer); }

    DAL_FormatWord GetFormat() const override { return format_; }

protected:
    ~DAL_DX11_IndexBuffer() override;

private:
    DAL_DX11_Device& device_;
    DAL_FormatWord format_;
};
