/*
 * Makes or wraps one 2D texture and keeps the device's texture memory in step with it. countedOn_
 * is set only when the texture was made here, and Drop subtracts only then.
 */
#include "dal/Device_DX11/DAL_DX11_Surface.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"

#include <algorithm>

DAL_DX11_Surface::DAL_DX11_Surface(DAL_DX11_Device& device, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t dxgiFormat, std::uint32_t multisample, std::uint32_t bindFlags)
{
    d3d11::Texture2DDesc desc{};
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = dxgiFormat;
    // A word of 0x00040001 gives 4 samples at quality 1; a word of 0 gives one sample, the least
    // Direct3D accepts.
    desc.sample = {std::max<std::uint32_t>(multisample >> 16, 1), multisample & 0xFFFF};
    desc.usage = d3d11::kUsageDefault;
    desc.bindFlags = bindFlags;
    texture_ = device.GetD3DDevice().CreateTexture2D(desc, nullptr);
    if (texture_ == nullptr)
        return;
    countedOn_ = &device;
    device.AddTextureMemory(static_cast<std::int64_t>(DAL_DX11_MemorySize(desc)));
}

DAL_DX11_Surface::DAL_DX11_Surface(std::shared_ptr<d3d11::Texture2D> texture) : texture_(std::move(texture)) {}

DAL_DX11_Surface::~DAL_DX11_Surface()
{
    Drop();
}

// Clearing both fields lets the destructor call this again without subtracting twice. The device
// must outlive a surface counted on it.
void DAL_DX11_Surface::Drop()
{
    if (texture_ != nullptr && countedOn_ != nullptr)
        countedOn_->AddTextureMemory(-static_cast<std::int64_t>(DAL_DX11_MemorySize(texture_->GetDesc())));
    texture_.reset();
    countedOn_ = nullptr;
}
