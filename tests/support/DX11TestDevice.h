#pragma once

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "support/DevicePtr.h"
#include "support/ManualClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

// A Direct3D 11 device on the stand-in, made the way the engine makes one.
inline DevicePtr CreateDX11Device(DAL_Window& window, std::int32_t width, std::int32_t height, bool fullscreen = false,
                                  bool keepSize = false, std::uint32_t windowFlags = 0)
{
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    return DevicePtr(DAL_Device::Create(width, height, fullscreen, &window, 0, false, 0, keepSize, windowFlags));
}

inline DAL_DX11_Device& AsDX11(const DevicePtr& device)
{
    return static_cast<DAL_DX11_Device&>(*device);
}

// SDL's dummy video driver, whose one display offers 1024 x 768 only, and
// a device clock the test moves.
class DX11DeviceFixture : public ::testing::Test
{
protected:
    static constexpr std::int32_t kListedWidth = 1024;
    static constexpr std::int32_t kListedHeight = 768;

    DX11DeviceFixture() { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE); }
    ~DX11DeviceFixture() override { SDL_ResetHints(); }

    ManualClock clock_;
};
