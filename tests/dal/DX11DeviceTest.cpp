/*
 * Opens whole devices over headless, fake and SDL windows and checks what a caller can observe:
 * size, full-screen state, present times, extra swap chains, memory counts, pixels read back and
 * format answers. Time comes from the fixture's clock_, which a test advances by hand, so present
 * intervals and the expiry of swap chains are exact. Memory checks add up the swap chains' buffers
 * and the command buffer's staging buffer. Windows are declared before their devices, so a device
 * is gone before its window.
 */
#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Sheduler.h"
#include "dal/DAL_SdlWindow.h"
#include "platform/DxgiFormat.h"
#include "support/DX11TestDevice.h"
#include "support/FakeWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using DX11DeviceTest = DX11DeviceFixture;

constexpr std::uint64_t kPixelBytes = 4;
// The immediate command buffer's staging buffer, counted with the rest.
constexpr std::uint64_t kStagingBytes = DAL_DX11_Commandbuffer::kStagingBytes;

// Bytes of a chain's two buffers: 320 x 200 gives 2 * 4 * 64000 = 512000. Both sides are widened
// before they are multiplied, so the product is formed in 64 bits.
std::uint64_t SwapChainBytes(std::int32_t width, std::int32_t height)
{
    return 2 * kPixelBytes * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

// Every pixel of the device's back buffer gets its own value.
void PaintBackbuffer(DAL_DX11_Device& device)
{
    d3d11::Texture2D& buffer = *device.GetBackbuffer();
    const std::uint64_t words = buffer.GetMemorySize() / 4;
    for (std::uint64_t index = 0; index < words; ++index)
    {
        // The multiplier is odd, so different 32-bit indices give different values and a shifted
        // or repeated row cannot match by chance.
        const auto value = static_cast<std::uint32_t>(index * 2654435761u);
        std::memcpy(buffer.GetMemory() + index * 4, &value, 4);
    }
}

// Whether the width x height corner of the back buffer stands in the other
// texture, row by row.
bool ShowsCorner(const DAL_DX11_Device& device, const d3d11::Texture2D& shown)
{
    // The loop and the compared length follow the shown texture, so it may be smaller than the
    // back buffer but not larger. A smaller one must hold the upper left corner. The size itself
    // is not judged here, so callers check width and height separately.
    const d3d11::Texture2D& source = *device.GetBackbuffer();
    const d3d11::SubresourceLayout& from = *source.GetSubresource(0);
    const d3d11::SubresourceLayout& to = *shown.GetSubresource(0);
    for (std::uint32_t row = 0; row < to.height; ++row)
    {
        if (std::memcmp(source.GetMemory() + std::uint64_t{row} * from.rowPitch,
                        shown.GetMemory() + std::uint64_t{row} * to.rowPitch, to.rowPitch) != 0)
            return false;
    }
    return true;
}
} // namespace

TEST_F(DX11DeviceTest, KindZeroOpensHeadlessAtTheClientSizeWithItsLoaderAndTwoCountedBuffers)
{
    DAL_HeadlessWindow window(320, 200);
    // A width and height of 0 take the window's client size, here 320 x 200.
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    DAL_DX11_Device& dx11 = AsDX11(device);
    EXPECT_EQ(DAL_Device::GetDeviceType(), static_cast<std::uint32_t>(DAL_DEVICE_DX11));
    EXPECT_EQ(device->GetWidth(), 320);
    EXPECT_EQ(device->GetHeight(), 200);
    EXPECT_EQ(device->GetVendorId(), static_cast<std::uint32_t>(DAL_VENDOR_UNKNOWN));
    EXPECT_EQ(dx11.GetFeatureLevel(), d3d11::kFeatureLevel11_0);
    EXPECT_EQ(dx11.GetDriverType(), d3d11::kDriverTypeUnknown);
    EXPECT_FALSE(device->IsStereoActive());
    // Opening the device already stamps the last present time, before anything is presented. The
    // expiry of extra swap chains below builds on this.
    EXPECT_EQ(device->GetLastPresentTime(), clock_.Stamp());
    const dxgi::SwapChainDesc& chain = dx11.GetSwapChain().GetDesc();
    EXPECT_EQ(chain.bufferCount, 2u);
    EXPECT_EQ(chain.bufferDesc.format, static_cast<std::uint32_t>(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_TRUE(chain.windowed);
    ASSERT_NE(dx11.GetBackbufferView(), nullptr);
    EXPECT_EQ(device->GetTextureMemory(), SwapChainBytes(320, 200) + kStagingBytes);
    EXPECT_NE(DAL_DX11_Sheduler::Instance(), nullptr);

    // Destroying the device must also end its loader and clear the record of a living device, or
    // the next one opened would start from stale state.
    device.reset();
    EXPECT_EQ(DAL_DX11_Sheduler::Instance(), nullptr);
    EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive());
}

TEST_F(DX11DeviceTest, ADeviceWhoseSwapChainIsRefusedIsNotHandedOut)
{
    DAL_HeadlessWindow window(320, 200);
    // 20000 exceeds the 16384 texels that Direct3D 11 allows per side of a 2D texture, so no swap
    // chain can be made. The device built up to that point must be taken down again and null
    // returned.
    EXPECT_EQ(CreateDX11Device(window, 20000, 20000, false, true), nullptr);
    // The device type still answers DX11 after the failed opening, although no device is alive.
    EXPECT_EQ(DAL_Device::GetDeviceType(), static_cast<std::uint32_t>(DAL_DEVICE_DX11));
    EXPECT_FALSE(DAL_Device::IsAnyDeviceAlive());
    EXPECT_EQ(DAL_DX11_Sheduler::Instance(), nullptr);
}

// The dummy display lists 1024 x 768 only.
TEST_F(DX11DeviceTest, FullScreenNeedsAListedModeAndElseFallsBackToAResizedWindow)
{
    {
        // The last two numbers are what the frame adds to the client area, 10 across and 30 down.
        FakeWindow window(640, 480, 10, 30);
        DevicePtr device = CreateDX11Device(window, kListedWidth, kListedHeight, true);
        ASSERT_NE(device, nullptr);
        DAL_DX11_Device& dx11 = AsDX11(device);
        EXPECT_TRUE(dx11.IsFullscreen());
        EXPECT_TRUE(dx11.GetSwapChain().GetFullscreenState());
        // In full screen the outer size equals the mode itself, with nothing added for a frame.
        EXPECT_EQ(window.OuterWidth(), kListedWidth);
        EXPECT_EQ(window.OuterHeight(), kListedHeight);
        EXPECT_EQ(window.moves, 1);
        EXPECT_EQ(window.movedLeft, 0);
        // Other windows show nothing while the device holds the screen.
        FakeWindow other(300, 300, 0, 0);
        // Returns 0 and makes no extra swap chain, so a refused present leaves no record behind.
        EXPECT_EQ(device->Present(&other, false, false), 0u);
        EXPECT_EQ(dx11.GetExtraSwapChains().GetCount(), 0u);
        // Leaving and re-entering changes the swap chain's own state, not just a flag of the
        // device. The way back works because the size is a listed mode.
        device->SetFullscreen(false);
        EXPECT_FALSE(dx11.GetSwapChain().GetFullscreenState());
        device->SetFullscreen(true);
        EXPECT_TRUE(dx11.GetSwapChain().GetFullscreenState());
    }
    // The block above has ended the first device, so this one opens alone. Its size of 1280 x 720
    // is not listed.
    FakeWindow window(640, 480, 10, 30);
    DevicePtr device = CreateDX11Device(window, 1280, 720, true);
    ASSERT_NE(device, nullptr);
    DAL_DX11_Device& dx11 = AsDX11(device);
    EXPECT_FALSE(dx11.IsFullscreen());
    EXPECT_FALSE(dx11.IsDisplayModeSupported());
    EXPECT_FALSE(dx11.GetSwapChain().GetFullscreenState());
    // The client size plus the frame: 1280 + 10 and 720 + 30.
    EXPECT_EQ(window.OuterWidth(), 1290);
    EXPECT_EQ(window.OuterHeight(), 750);
    EXPECT_EQ(device->GetWidth(), 1280);
    // An unlisted size stays windowed; a reset narrower than 8 pixels is
    // refused and keeps the swap chain.
    device->SetFullscreen(true);
    EXPECT_FALSE(dx11.IsFullscreen());
    EXPECT_FALSE(dx11.GetSwapChain().GetFullscreenState());
    // The address is kept to show that the refused reset below neither destroys nor replaces the
    // chain.
    const dxgi::SwapChain* chain = &dx11.GetSwapChain();
    EXPECT_FALSE(device->Reset(7, 600, false, nullptr, false, 0));
    EXPECT_EQ(&dx11.GetSwapChain(), chain);
    EXPECT_EQ(device->GetWidth(), 1280);
}

TEST_F(DX11DeviceTest, WindowFlagsKeepTheStyleOrAskForAToolWindow)
{
    FakeWindow kept(640, 480, 10, 30);
    // The last argument carries the window flags. With 8 the window's style is not touched at all;
    // with 4, further down, it changes once, to a tool window and not a popup.
    DevicePtr device = CreateDX11Device(kept, 0, 0, false, false, 8);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(kept.styleChanges, 0);
    // Without this the assignment below would open the second device while the first is still
    // alive, since the right side is evaluated before the old device is released.
    device.reset();
    FakeWindow tool(640, 480, 10, 30);
    device = CreateDX11Device(tool, 0, 0, false, false, 4);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(tool.styleChanges, 1);
    EXPECT_TRUE(tool.toolStyle);
    EXPECT_FALSE(tool.popupStyle);
}

TEST_F(DX11DeviceTest, PresentReturnsTheMillisecondsSinceThePreviousPresent)
{
    DAL_HeadlessWindow window(64, 32);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    // The first present counts from the clock's epoch.
    EXPECT_EQ(device->Present(nullptr, false, false), clock_.Stamp());
    clock_.Advance(16);
    // The interval runs from one present to the next, whatever the flags and whichever window is
    // named.
    EXPECT_EQ(device->Present(nullptr, true, false), 16u);
    clock_.Advance(40);
    // Naming the device's own window is the same as passing null: it goes through the main swap
    // chain, which is why the count below reaches 3.
    EXPECT_EQ(device->Present(&window, false, false), 40u);
    EXPECT_EQ(device->GetLastPresentTime(), clock_.Stamp());
    EXPECT_EQ(AsDX11(device).GetSwapChain().GetPresentCount(), 3u);
}

TEST_F(DX11DeviceTest, AnotherWindowShowsTheCornerThatFitsThroughItsOwnSwapChain)
{
    DAL_HeadlessWindow window(1280, 720);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    DAL_DX11_Device& dx11 = AsDX11(device);
    // Painted once. The presents below only copy from the back buffer, so the same pattern serves
    // each comparison.
    PaintBackbuffer(dx11);
    const std::uint64_t mainBytes = SwapChainBytes(1280, 720) + kStagingBytes;

    FakeWindow large(2000, 2000, 0, 0);
    EXPECT_EQ(device->Present(&large, false, false), clock_.Stamp());
    const DAL_DX11_ExtraSwapChains::Record* record = dx11.GetExtraSwapChains().Find(large);
    ASSERT_NE(record, nullptr);
    // The chain takes the smaller of window and device, so a 2000 x 2000 window still gets 1280 x
    // 720.
    EXPECT_EQ(record->buffer->GetDesc().width, 1280u);
    EXPECT_EQ(record->buffer->GetDesc().height, 720u);
    EXPECT_TRUE(ShowsCorner(dx11, *record->buffer));
    EXPECT_EQ(record->swapChain->GetPresentCount(), 1u);
    // Presenting to another window does not present the main chain as well.
    EXPECT_EQ(dx11.GetSwapChain().GetPresentCount(), 0u);
    EXPECT_EQ(device->GetTextureMemory(), mainBytes + SwapChainBytes(1280, 720));

    // Once the window is smaller than the device, its chain is remade at
    // the window's size; with keepSize the device's size stays.
    large.Resize(800, 600, false);
    device->Present(&large, false, false);
    // The old chain was replaced, not joined by a second one for the same window.
    ASSERT_EQ(dx11.GetExtraSwapChains().GetCount(), 1u);
    // Looked up again because the present may have replaced the record found before.
    record = dx11.GetExtraSwapChains().Find(large);
    EXPECT_EQ(record->buffer->GetDesc().width, 800u);
    EXPECT_EQ(record->buffer->GetDesc().height, 600u);
    EXPECT_TRUE(ShowsCorner(dx11, *record->buffer));
    // Only the new size is counted, so the bytes of the 1280 x 720 chain were given back when it
    // was remade.
    EXPECT_EQ(device->GetTextureMemory(), mainBytes + SwapChainBytes(800, 600));
    // The third argument is keepSize. The window is still 800 x 600, yet the chain returns to the
    // device's 1280.
    device->Present(&large, false, true);
    EXPECT_EQ(dx11.GetExtraSwapChains().Find(large)->buffer->GetDesc().width, 1280u);

    // A window without area cannot have buffers: the present returns 0 and adds no chain.
    FakeWindow empty(0, 0, 0, 0);
    EXPECT_EQ(device->Present(&empty, false, false), 0u);
    EXPECT_EQ(dx11.GetExtraSwapChains().GetCount(), 1u);
}

TEST_F(DX11DeviceTest, AnExtraSwapChainGoesMoreThan15SecondsAfterItsLastUse)
{
    DAL_HeadlessWindow window(64, 64);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    DAL_DX11_Device& dx11 = AsDX11(device);
    FakeWindow other(64, 64, 0, 0);
    device->Present(&other, false, false);
    ASSERT_EQ(dx11.GetExtraSwapChains().GetCount(), 1u);
    // The chain carries the stamp of the present before: the device's
    // opening.
    clock_.Advance(15000);
    // Presents to the main window also look for expired chains. At exactly 15000 ms the chain
    // stays, as its age must exceed the limit; one more millisecond makes 15001 and removes it.
    device->Present(nullptr, false, false);
    EXPECT_EQ(dx11.GetExtraSwapChains().GetCount(), 1u);
    clock_.Advance(1);
    device->Present(nullptr, false, false);
    EXPECT_EQ(dx11.GetExtraSwapChains().GetCount(), 0u);
    // The bytes of the removed chain leave the count too.
    EXPECT_EQ(device->GetTextureMemory(), SwapChainBytes(64, 64) + kStagingBytes);
}

TEST_F(DX11DeviceTest, ReadBackbufferCopiesTheClearedPixelsIntoRowsOfTheCallersPitch)
{
    DAL_HeadlessWindow window(6, 3);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    DAL_DX11_Device& dx11 = AsDX11(device);
    // 0.5 is halfway between two steps, 0.5 * 255 = 127.5, and is stored as 128.
    const float colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    ASSERT_TRUE(dx11.GetImmediateContext().ClearRenderTargetView(*dx11.GetBackbufferView(), colour));
    device->Present(nullptr, false, false);

    // A row holds 6 * 4 = 24 bytes of pixels and the pitch adds 5, so copying the image as one
    // block would put the later rows in the wrong place.
    constexpr std::uint32_t kPitch = 6 * 4 + 5;
    // The filler 0xAB differs from the colour's bytes 255, 128 and 0, so a write beyond a row's
    // pixels can be seen.
    std::vector<std::uint8_t> pixels(kPitch * 3, 0xAB);
    ASSERT_TRUE(device->ReadBackbuffer(pixels.data(), 6, 3, kPitch));
    for (std::uint32_t row = 0; row < 3; ++row)
    {
        for (std::uint32_t column = 0; column < 6; ++column)
        {
            const std::uint8_t* pixel = &pixels[row * kPitch + column * 4];
            EXPECT_EQ(pixel[0], 255);
            EXPECT_EQ(pixel[1], 128);
            EXPECT_EQ(pixel[2], 0);
            EXPECT_EQ(pixel[3], 255);
        }
        // Byte 24 is the first after the six pixels and must still hold the filler.
        EXPECT_EQ(pixels[row * kPitch + 24], 0xAB) << "past the row";
    }
    std::vector<std::uint8_t> packed(6 * 3 * 4);
    // A pitch of 0 means rows without gaps, 24 bytes each.
    EXPECT_TRUE(device->ReadBackbuffer(packed.data(), 6, 3, 0));
    // Pixel 17 is the last of the 18, and + 1 picks its green byte, at index 69.
    EXPECT_EQ(packed[4 * 17 + 1], 128);

    // Width and height must match the back buffer exactly; a smaller area is refused as well. A
    // pitch other than 0 must hold a whole row, so 23 bytes are too few for 24, and a null target
    // is refused.
    EXPECT_FALSE(device->ReadBackbuffer(packed.data(), 5, 3, 0));
    EXPECT_FALSE(device->ReadBackbuffer(packed.data(), 6, 4, 0));
    EXPECT_FALSE(device->ReadBackbuffer(packed.data(), 6, 3, 6 * 4 - 1));
    EXPECT_FALSE(device->ReadBackbuffer(nullptr, 6, 3, 0));
}

TEST_F(DX11DeviceTest, FormatAndCapabilityAnswersComeFromTheFormatTable)
{
    DAL_HeadlessWindow window(16, 16);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    struct Case
    {
        DAL_FormatWord format;
        std::uint32_t usage;
        std::uint32_t multisample;
        bool supported;
    };
    // A format word may carry flags next to the format, as the sRGB case does. The answer depends
    // on the usage as well: R8G8B8A8 serves as a texture but not as an index format, and D32_FLOAT
    // is no colour renderbuffer.
    const Case cases[] = {
        {DAL_FORMAT_R8G8B8A8_UNORM, DAL_USAGE_TEXTURE, 0, true},
        {DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatSrgb, DAL_USAGE_RENDERTARGET_TEXTURE, 0, true},
        {DAL_FORMAT_R8G8B8A8_UNORM, DAL_USAGE_INDEX, 0, false},
        // Depth formats as textures through their typeless and view pairs.
        {DAL_FORMAT_D24_UNORM_S8_UINT, DAL_USAGE_TEXTURE, 0, true},
        {DAL_FORMAT_D24_UNORM_X8_UINT, DAL_USAGE_RENDERTARGET_TEXTURE, 1, true},
        {DAL_FORMAT_D32_FLOAT_S8X24_UINT, DAL_USAGE_TEXTURE, 1, true},
        {DAL_FORMAT_D16_UNORM, DAL_USAGE_DEPTH_STENCIL, 0, true},
        {DAL_FORMAT_D32_FLOAT, DAL_USAGE_COLOR_RENDERBUFFER, 0, false},
        // Early block formats have no 1D textures and need none.
        {DAL_FORMAT_BC1_UNORM, DAL_USAGE_TEXTURE, 0, true},
        {DAL_FORMAT_BC7_UNORM, DAL_USAGE_TEXTURE, 0, false},
        {DAL_FORMAT_BC1_UNORM, DAL_USAGE_COLOR_RENDERBUFFER, 0, false},
        {DAL_FORMAT_R32G32B32_FLOAT, DAL_USAGE_VERTEX_ELEMENT, 0, true},
        {DAL_FORMAT_R16_UINT, DAL_USAGE_INDEX, 0, true},
        {DAL_FORMAT_R32_UINT, DAL_USAGE_INDEX, 0, true},
        {DAL_FORMAT_R8G8B8A8_UNORM, 6, 0, false},
        {DAL_FORMAT_L8_UNORM, DAL_USAGE_TEXTURE, 0, false},
        {DAL_FORMAT_UNKNOWN, DAL_USAGE_TEXTURE, 0, false},
    };
    for (const Case& test : cases)
    {
        EXPECT_EQ(device->IsFormatSupported(test.format, test.usage, test.multisample), test.supported)
            << test.format << " usage " << test.usage << " multisample " << test.multisample;
    }
    EXPECT_EQ(device->GetMaxSampleCount(), 8u);
    // One quality level means the count is usable with that format, and 0 means it is not.
    // Block-compressed formats cannot be multisampled, and 3 is not an offered sample count.
    EXPECT_EQ(device->GetMultisampleQualityLevels(4, DAL_FORMAT_R8G8B8A8_UNORM), 1u);
    EXPECT_EQ(device->GetMultisampleQualityLevels(4, DAL_FORMAT_BC1_UNORM), 0u);
    EXPECT_EQ(device->GetMultisampleQualityLevels(3, DAL_FORMAT_R8G8B8A8_UNORM), 0u);
    EXPECT_TRUE(device->SupportsIndependentBlend());
    EXPECT_EQ(device->GetMaxRendertargets(), 8u);
}

// A real SDL window under SDL's dummy driver: presents land in its
// surface.
TEST(DX11SdlDeviceTest, PresentShowsTheFrameInTheWindowsSurface)
{
    // SDL picks its video driver while the subsystem starts, so the hint has to be set first. The
    // override priority beats a driver named in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* sdlWindow = SDL_CreateWindow("dx11", 0, 0, 48, 40, SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    {
        // The inner block ends the device and this wrapper before SDL_DestroyWindow takes away the
        // window they use.
        DAL_SdlWindow window(sdlWindow);
        DevicePtr device = CreateDX11Device(window, 0, 0);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetWidth(), 48);
        EXPECT_EQ(device->GetHeight(), 40);
        DAL_DX11_Device& dx11 = AsDX11(device);
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        ASSERT_TRUE(dx11.GetImmediateContext().ClearRenderTargetView(*dx11.GetBackbufferView(), blue));
        device->Present(nullptr, false, false);
        // The surface belongs to the window and is not freed here. It is fetched after the
        // present, when the frame is already in it.
        SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
        ASSERT_NE(surface, nullptr);
        // The copy below takes one pixel as 4 bytes, which is right only for a surface of this
        // depth.
        ASSERT_EQ(surface->format->BytesPerPixel, 4);
        ASSERT_EQ(SDL_LockSurface(surface), 0);
        std::uint32_t pixel = 0;
        // Reads the pixel at column 30, row 20, well inside the 48 x 40 window. The row is stepped
        // by the surface's own pitch.
        std::memcpy(&pixel, static_cast<const std::uint8_t*>(surface->pixels) + 20 * surface->pitch + 30 * 4, 4);
        SDL_UnlockSurface(surface);
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blueValue = 0;
        // Decodes through the surface's format, so the check holds whatever order the surface
        // keeps its channels in.
        SDL_GetRGB(pixel, surface->format, &red, &green, &blueValue);
        EXPECT_EQ(red, 0);
        EXPECT_EQ(green, 0);
        EXPECT_EQ(blueValue, 255);
    }
    // The same order as the set-up, reversed: window, then subsystem. Resetting the hints last
    // keeps the forced dummy driver from reaching tests that run later in this process.
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHints();
}
