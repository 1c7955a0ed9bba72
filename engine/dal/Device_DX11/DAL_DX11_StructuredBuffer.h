#pragma once

#include "dal/DAL_StructuredBuffer.h"
#include "dal/Device_DX11/DAL_DX11_CopiedBuffer.h"

class DAL_DX11_Device;

// Elements of one size that shaders read and write; flag 0x80 asks for raw
// views instead of structured ones.
class DAL_DX11_StructuredBuffer : public DAL_DX11_CopiedBuffer<DAL_StructuredBuffer>
{
public:
    static constexpr std::uint32_t kFlagRawViews = 0x80;

    // Joins the device's list. The caller has checked that count times size
    // fits 32 bits.
    DAL_DX11_StructuredBuffer(DAL_DX11_Device& device, std::uint32_t elementCount, std::uint32_t elementSize,
                              bool dynamic, bool staging, std::uint32_t copies, std::uint32_t flags,
                              const void* initialData);

    static void Destroy(DAL_DX11_StructuredBuffer* buffer) { DeleteObject(buffer); }

    std::uint32_t GetElementCount() const override { return elementCount_; }
    std::uint32_t GetElementSize() const override { return elementSize_; }

protected:
    ~DAL_DX11_StructuredBuffer() override;

private:
    DAL_DX11_Device& device_;
    std::uint32_t elementCount_;
    std::uint32_t elementSize_;
};
