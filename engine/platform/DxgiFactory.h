#pragma once

#include "platform/DxgiAdapter.h"
#include "platform/DxgiSwapChain.h"

#include <cstdint>
#include <memory>

namespace d3d11
{
class Device;
}

namespace dxgi
{
// The stand-in's factory: one adapter over the displays SDL lists when the
// factory is made.
class Factory
{
public:
    explicit Factory(std::shared_ptr<Adapter> adapter) : adapter_(std::move(adapter)) {}

    // Null past the one adapter.
    std::shared_ptr<Adapter> EnumAdapters1(std::uint32_t index) const;
    // Null for a refused description: sizes of 1 to 16384, a display format,
    // 1 to 16 buffers used as render-target output, a sample count the
    // format takes.
    std::shared_ptr<SwapChain> CreateSwapChain(const d3d11::Device& device, const SwapChainDesc& desc) const;

private:
    std::shared_ptr<Adapter> adapter_;
};

std::shared_ptr<Factory> CreateFactory1();
} // namespace dxgi
