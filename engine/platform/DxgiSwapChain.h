#pragma once

#include "platform/D3D11Texture2D.h"
#include "platform/DxgiDescriptions.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dxgi
{
// Host buffers presented to an SDL window: buffer 0 is drawn into, and a
// present copies it to the front buffer (the last one) and shows that in the
// window's surface. Buffer 0 keeps its contents across presents.
class SwapChain
{
public:
    // The factory checks the description first; null when the buffers
    // cannot be made.
    static std::shared_ptr<SwapChain> Make(const SwapChainDesc& desc);

    const SwapChainDesc& GetDesc() const { return desc_; }
    // Only buffer 0 is reachable with the discard effect; null for others.
    std::shared_ptr<d3d11::Texture2D> GetBuffer(std::uint32_t index) const;
    // False for a sync interval above 4.
    bool Present(std::uint32_t syncInterval, std::uint32_t flags);
    // Switches the window to full screen at the buffers' size, or back; a
    // swap chain without window keeps the state only. False when the window
    // refuses.
    bool SetFullscreenState(bool fullscreen);
    bool GetFullscreenState() const { return fullscreen_; }
    std::uint32_t GetPresentCount() const { return presentCount_; }
    const d3d11::Texture2D& GetFrontBuffer() const { return *buffers_.back(); }

private:
    explicit SwapChain(const SwapChainDesc& desc) : desc_(desc), fullscreen_(!desc.windowed) {}
    void ShowInWindow() const;

    SwapChainDesc desc_;
    std::vector<std::shared_ptr<d3d11::Texture2D>> buffers_;
    bool fullscreen_;
    std::uint32_t presentCount_ = 0;
};
} // namespace dxgi
