#pragma once

#include "platform/D3D11Texture2D.h"
#include "platform/DxgiSwapChain.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DAL_DX11_Device;
class DAL_Window;

// The swap chains of windows other than the device's own that frames were
// presented to: one per window, at the size of the region shown there,
// stamped with the device stamp of its last use.
class DAL_DX11_ExtraSwapChains
{
public:
    struct Record
    {
        std::shared_ptr<dxgi::SwapChain> swapChain;
        std::shared_ptr<d3d11::Texture2D> buffer;
        const DAL_Window* window = nullptr;
        std::uint32_t lastUse = 0;
    };

    explicit DAL_DX11_ExtraSwapChains(DAL_DX11_Device& device) : device_(device) {}
    DAL_DX11_ExtraSwapChains(const DAL_DX11_ExtraSwapChains&) = delete;
    DAL_DX11_ExtraSwapChains& operator=(const DAL_DX11_ExtraSwapChains&) = delete;

    // Shows the width x height corner of the back buffer in the window,
    // through its swap chain of exactly that size: kept, or made after the
    // window's chains of other sizes are released. False when no chain can
    // be made.
    bool PresentTo(DAL_Window& window, const d3d11::Texture2D& backbuffer, std::uint32_t width,
                   std::uint32_t height, std::uint32_t syncInterval, std::uint32_t stamp);
    // Releases every chain last used more than age milliseconds before the
    // stamp.
    void ReleaseUnused(std::uint32_t stamp, std::uint32_t age);
    void ReleaseAll();

    std::size_t GetCount() const { return records_.size(); }
    // The window's first chain, or null.
    const Record* Find(const DAL_Window& window) const;

private:
    std::vector<Record>::iterator Release(std::vector<Record>::iterator record);

    DAL_DX11_Device& device_;
    std::vector<Record> records_;
};
