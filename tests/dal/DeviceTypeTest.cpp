/*
 * Checks which device class each requested kind produces, and which kind and shader extension are
 * reported before, during and after a device's life. The requested kind is process-wide state, so
 * the default is tested in a child process and the other cases set their own kind first. Each case
 * that makes a device destroys it before checking that none is alive.
 */
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "support/HeadlessDevice.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

// The device kind is kept for the process, so the case runs in a child of
// its own, started afresh, where no other case has made a device yet.
TEST(DeviceTypeTest, ExtensionIsDx11BeforeAnyDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool dx11 = DAL_Device::GetDeviceType() == static_cast<std::uint32_t>(DAL_DEVICE_DX11) &&
                              std::strcmp(DAL_Device::GetShaderFileExtension(), ".dx11") == 0;
            std::exit(dx11 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DeviceTypeTest, EveryKindButTwoMakesTheDirect3D11Device)
{
    // The hint is set before the window is made, since SDL reads it when its video part starts.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    DAL_HeadlessWindow window(64, 32);
    for (std::uint32_t kind : {0u, 1u, 3u, 4u, 0xFFFFFFFFu})
    {
        DAL_Device::SetRequestedType(kind);
        DevicePtr device(DAL_Device::Create(0, 0, false, &window, 0, false, 0, false, 0));
        EXPECT_NE(dynamic_cast<DAL_DX11_Device*>(device.get()), nullptr) << kind;
        // The reported kind is the number as requested, even 0xFFFFFFFF, although the device made
        // is the Direct3D 11 one.
        EXPECT_EQ(DAL_Device::GetDeviceType(), kind);
        EXPECT_STREQ(DAL_Device::GetShaderFileExtension(), ".dx11");
        device.reset();
        EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive());
    }
    SDL_ResetHints();
}

TEST(DeviceTypeTest, KindTwoMakesTheGLDevice)
{
    DAL_HeadlessWindow window(64, 32);
    DevicePtr device = CreateHeadlessDevice(window);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<DAL_GLSL_Device*>(device.get()), nullptr);
    EXPECT_EQ(DAL_Device::GetDeviceType(), static_cast<std::uint32_t>(DAL_DEVICE_GLSL));
    EXPECT_STREQ(DAL_Device::GetShaderFileExtension(), ".GLSL");
    device.reset();
    // The kind outlives the device: it still reads as GLSL after the reset.
    EXPECT_EQ(DAL_Device::GetDeviceType(), static_cast<std::uint32_t>(DAL_DEVICE_GLSL));
    EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive());
}

TEST(DeviceTypeTest, AWindowThatCannotTakeGLGivesNoDevice)
{
    DAL_HeadlessWindow window(0, 0);
    DevicePtr device = CreateHeadlessDevice(window, 0, 0);
    EXPECT_EQ(device, nullptr);
    // A failed creation must not leave a device counted as alive.
    EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive());
}
