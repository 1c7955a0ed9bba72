#pragma once

#include "platform/DxgiDescriptions.h"
#include "platform/DxgiFormat.h"

#include <cstdint>

// The swap chains of the device and of the other windows it presents to:
// two R8G8B8A8 buffers of one sample at 60 Hz, discarded after present;
// a full-screen one may switch the display mode.
inline dxgi::SwapChainDesc DAL_DX11_DescribeSwapChain(std::uint32_t width, std::uint32_t height, SDL_Window* window,
                                                      bool fullscreen)
{
    constexpr std::uint32_t kBufferCount = 2;
    constexpr std::uint32_t kRefreshRate = 60;
    dxgi::SwapChainDesc desc;
    desc.bufferDesc.width = width;
    desc.bufferDesc.height = height;
    desc.bufferDesc.refreshRate = {kRefreshRate, 1};
    desc.bufferDesc.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.sampleDesc = {1, 0};
    desc.bufferUsage = dxgi::kUsageRenderTargetOutput;
    desc.bufferCount = kBufferCount;
    desc.outputWindow = window;
    desc.windowed = !fullscreen;
    desc.swapEffect = dxgi::kSwapEffectDiscard;
    desc.flags = fullscreen ? dxgi::kSwapChainAllowModeSwitch : 0;
    return desc;
}
