/*
 * Restyles and resizes a window for full screen or windowed mode, restoring the desktop's display
 * mode before a windowed layout.
 */
#include "dal/DAL_WindowMode.h"

#include "dal/DAL_Device.h"

bool DAL_ApplyWindowMode(DAL_Window* window, std::int32_t width, std::int32_t height, bool fullscreen,
                         std::uint32_t windowFlags)
{
    if (DAL_Device::IsAnyDeviceAlive() && DAL_Device::GetDeviceType() == DAL_DEVICE_DX11)
        return false;
    if (window == nullptr || width < 8 || height < 8)
        return false;
    if (!fullscreen)
        window->RestoreDisplayMode();
    if ((windowFlags & kDAL_WindowKeepStyle) == 0)
        window->SetStyle(fullscreen, (windowFlags & kDAL_WindowToolWindow) != 0);
    // Measured after the style change, because borders and title depend on the style. A 1280 x 720
    // client area with a 16 x 39 frame needs an outer size of 1296 x 759.
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    window->GetFrameSize(frameWidth, frameHeight);
    if (fullscreen)
    {
        window->Resize(width, height, true);
        window->SetDisplayMode(width, height);
    }
    else
    {
        window->Resize(width + frameWidth, height + frameHeight, false);
    }
    return true;
}
