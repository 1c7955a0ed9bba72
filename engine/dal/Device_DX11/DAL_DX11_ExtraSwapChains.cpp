/*
 * Copies the corner of a back buffer into swap chains kept per window and presents it there.
 * PresentTo first drops the window's records of another size, then reuses or creates one, copies,
 * presents and stamps it; ReleaseUnused later compares those stamps with the one it is given.
 * Records leave the list through Release, which takes off the texture memory that PresentTo added
 * to the device's count.
 */
#include "dal/Device_DX11/DAL_DX11_ExtraSwapChains.h"

#include "dal/DAL_Window.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"
#include "dal/Device_DX11/DAL_DX11_SwapChainDesc.h"
#include "platform/D3D11DeviceContext.h"
#include "platform/DxgiFactory.h"

#include <algorithm>

bool DAL_DX11_ExtraSwapChains::PresentTo(DAL_Window& window, const d3d11::Texture2D& backbuffer,
                                         std::uint32_t width, std::uint32_t height, std::uint32_t syncInterval,
                                         std::uint32_t stamp)
{
    for (auto record = records_.begin(); record != records_.end();)
    {
        const d3d11::Texture2DDesc& size = record->buffer->GetDesc();
        const bool otherSize = size.width != width || size.height != height;
        // Release returns the iterator after the erased record, so the loop takes that instead of
        // adding one.
        record = record->window == &window && otherSize ? Release(record) : record + 1;
    }
    auto used = std::find_if(records_.begin(), records_.end(),
                             [&](const Record& record) { return record.window == &window; });
    if (used == records_.end())
    {
        std::shared_ptr<dxgi::SwapChain> swapChain = device_.GetFactory().CreateSwapChain(
            device_.GetD3DDevice(), DAL_DX11_DescribeSwapChain(width, height, window.GetSdlWindow(), false));
        if (swapChain == nullptr)
            return false;
        device_.AddTextureMemory(static_cast<std::int64_t>(DAL_DX11_MemorySize(*swapChain)));
        std::shared_ptr<d3d11::Texture2D> buffer = swapChain->GetBuffer(0);
        records_.push_back({std::move(swapChain), std::move(buffer), &window, stamp});
        // push_back may have moved the whole list, so the iterator is taken afresh.
        used = records_.end() - 1;
    }
    const d3d11::Box region{0, 0, 0, width, height, 1};
    device_.GetImmediateContext().CopySubresourceRegion(*used->buffer, 0, 0, 0, 0, backbuffer, 0, &region);
    used->swapChain->Present(syncInterval, 0);
    used->lastUse = stamp;
    return true;
}

void DAL_DX11_ExtraSwapChains::ReleaseUnused(std::uint32_t stamp, std::uint32_t age)
{
    // Unsigned subtraction stays right when the stamp wraps: stamp 5 and last use 0xFFFFFFFB give
    // 10. With an age of 10 that chain stays, since only a greater difference releases it.
    for (auto record = records_.begin(); record != records_.end();)
        record = stamp - record->lastUse > age ? Release(record) : record + 1;
}

void DAL_DX11_ExtraSwapChains::ReleaseAll()
{
    while (!records_.empty())
        Release(records_.begin());
}

const DAL_DX11_ExtraSwapChains::Record* DAL_DX11_ExtraSwapChains::Find(const DAL_Window& window) const
{
    const auto found =
        std::find_if(records_.begin(), records_.end(), [&](const Record& record) { return record.window == &window; });
    return found != records_.end() ? &*found : nullptr;
}

std::vector<DAL_DX11_ExtraSwapChains::Record>::iterator DAL_DX11_ExtraSwapChains::Release(
    std::vector<Record>::iterator record)
{
    // The size is read from the chain, so this comes before erase drops the record's reference to
    // it.
    device_.AddTextureMemory(-static_cast<std::int64_t>(DAL_DX11_MemorySize(*record->swapChain)));
    return records_.erase(record);
}
