/*
 * Keeps a swap chain's buffers in host memory and shows them through SDL's window surface. Make
 * creates equal textures from one description; drawing goes to the first, and Present copies it to
 * the last before ShowInWindow blits that one to the window. The window is borrowed from the
 * description and is never destroyed here, so it has to outlive the presents and full-screen
 * switches.
 */
#include "platform/DxgiSwapChain.h"

#include "platform/DxgiFormat.h"

#include <SDL.h>

#include <cstring>

namespace dxgi
{
std::shared_ptr<SwapChain> SwapChain::Make(const SwapChainDesc& desc)
{
    d3d11::Texture2DDesc bufferDesc{};
    bufferDesc.width = desc.bufferDesc.width;
    bufferDesc.height = desc.bufferDesc.height;
    bufferDesc.mipLevels = 1;
    bufferDesc.arraySize = 1;
    bufferDesc.format = desc.bufferDesc.format;
    bufferDesc.sample = desc.sampleDesc;
    bufferDesc.usage = d3d11::kUsageDefault;
    bufferDesc.bindFlags = d3d11::kBindRenderTarget;
    std::shared_ptr<SwapChain> swapChain(new SwapChain(desc));
    for (std::uint32_t index = 0; index < desc.bufferCount; ++index)
    {
        std::shared_ptr<d3d11::Texture2D> buffer = d3d11::Texture2D::Make(bufferDesc, nullptr);
        // Returning drops the swap chain and with it the buffers already made.
        if (buffer == nullptr)
            return nullptr;
        swapChain->buffers_.push_back(std::move(buffer));
    }
    return swapChain;
}

std::shared_ptr<d3d11::Texture2D> SwapChain::GetBuffer(std::uint32_t index) const
{
    return index == 0 ? buffers_.front() : nullptr;
}

bool SwapChain::Present(std::uint32_t syncInterval, std::uint32_t)
{
    if (syncInterval > kMaxSyncInterval)
        return false;
    // With one buffer, front and back are the same texture, which already holds the picture, and
    // memcpy must not be given overlapping memory.
    if (buffers_.size() > 1)
    {
        // The buffers share one description, so the first one's size fits the last. With three
        // buffers, 0 is copied to 2 and 1 is left alone.
        std::memcpy(buffers_.back()->GetMemory(), buffers_.front()->GetMemory(),
                    static_cast<std::size_t>(buffers_.front()->GetMemorySize()));
    }
    // Counted even when there is no window or nothing could be shown.
    ++presentCount_;
    ShowInWindow();
    return true;
}

bool SwapChain::SetFullscreenState(bool fullscreen)
{
    SDL_Window* window = desc_.outputWindow;
    if (window != nullptr)
    {
        if (fullscreen)
        {
            // Only the size is asked for; the zero format and refresh rate leave those to SDL.
            SDL_DisplayMode mode{};
            mode.w = static_cast<int>(desc_.bufferDesc.width);
            mode.h = static_cast<int>(desc_.bufferDesc.height);
            if (SDL_SetWindowDisplayMode(window, &mode) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
                return false;
        }
        else if (SDL_SetWindowFullscreen(window, 0) != 0)
        {
            return false;
        }
    }
    // Reached only once SDL has agreed, so a refusal leaves the reported state as it was.
    fullscreen_ = fullscreen;
    return true;
}

void SwapChain::ShowInWindow() const
{
    SDL_Window* window = desc_.outputWindow;
    const d3d11::Texture2D& front = GetFrontBuffer();
    // The blit below reads four bytes per pixel in R, G, B, A order with one sample each; other
    // buffers are presented without being shown.
    if (window == nullptr || front.GetFormat() != DXGI_FORMAT_R8G8B8A8_UNORM || front.GetSampleCount() != 1)
        return;
    // The surface belongs to the window, so it is not freed here, and it is fetched for each
    // present because a resize makes the old one invalid.
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (target == nullptr)
        return;
    const d3d11::Texture2DDesc& desc = front.GetDesc();
    // SDL only reads through the surface: the front buffer stays as it is.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(front.GetMemory()), static_cast<int>(desc.width), static_cast<int>(desc.height), 32,
        static_cast<int>(front.GetSubresource(0)->rowPitch), SDL_PIXELFORMAT_RGBA32);
    if (picture == nullptr)
        return;
    // A plain blit does not scale: a picture larger than the window is cut at the right and
    // bottom.
    SDL_BlitSurface(picture, nullptr, target, nullptr);
    // Frees only SDL's wrapper; the pixels stay with the texture.
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(window);
}
} // namespace dxgi
