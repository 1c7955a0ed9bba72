/*
 * Brings up a Direct3D 11 device on a window and runs its swap chain. Open picks the output,
 * places the window, then makes the device, the swap chain, the back buffer's objects and the
 * immediate command buffer, each step needing the one before; a null swap chain marks a device
 * that cannot present. Reset replaces the swap chain while keeping the device, and Present shows
 * the back buffer in the main window or another. With composed stereo, the eyes are drawn to their
 * own textures and joined into the back buffer at Present. Work on the immediate context in Reset
 * and ComposeEyes is done while holding the immediate command buffer.
 */
#include "dal/Device_DX11/DAL_DX11_Device.h"

#include "dal/DAL_DXGIFormats.h"
#include "dal/DAL_DisplayModes.h"
#include "dal/DAL_StereoCompositor.h"
#include "dal/DAL_WindowMode.h"
#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"
#include "dal/Device_DX11/DAL_DX11_OutputChoice.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Sheduler.h"
#include "dal/Device_DX11/DAL_DX11_SwapChainDesc.h"
#include "dal/Device_DX11/DAL_DX11_Texture1D.h"
#include "dal/Device_DX11/DAL_DX11_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_Texture3D.h"
#include "dal/Device_DX11/DAL_DX11_TextureCUBE.h"
#include "dal/Device_DX11/DAL_DX11_TextureFormats.h"
#include "platform/D3D11FormatTable.h"
#include "platform/DxgiFormat.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Tried in this order. Direct3D accepts an explicit adapter only with the unknown driver type, so
// the chosen adapter gets the first try and the rest leave the choice to Direct3D.
constexpr std::uint32_t kDriverTypes[] = {d3d11::kDriverTypeUnknown, d3d11::kDriverTypeHardware,
                                          d3d11::kDriverTypeWarp, d3d11::kDriverTypeReference};
// Highest first: Direct3D takes the first level in the list that it can provide.
constexpr std::uint32_t kFeatureLevels[] = {d3d11::kFeatureLevel11_0, d3d11::kFeatureLevel10_1,
                                            d3d11::kFeatureLevel10_0};
constexpr std::uint32_t kMaxSamplesAt11_0 = 8;
constexpr std::uint32_t kMaxSamplesBelow11_0 = 4;
constexpr std::uint32_t kBytesPerPixel = 4;

// True only when every requested bit is present; a format with some of them fails. A failed query
// counts as no support.
bool Supports(const d3d11::Device& device, std::uint32_t format, std::uint32_t bits)
{
    std::uint32_t support = 0;
    return device.CheckFormatSupport(format, &support) && (support & bits) == bits;
}

// The DXGI values of BC1, BC2 and BC3 are consecutive, from typeless BC1 to sRGB BC3, so one range
// covers them.
bool IsEarlyBlockFormat(std::uint32_t dxgi)
{
    return dxgi >= DXGI_FORMAT_BC1_TYPELESS && dxgi <= DXGI_FORMAT_BC3_UNORM_SRGB;
}
} // namespace

// A constructor cannot return failure: when Open stops early, the object still exists, and methods
// such as Present and Reset find no swap chain and refuse.
DAL_DX11_Device::DAL_DX11_Device(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window,
                                 std::int64_t displayId, bool singleThreaded, std::uint32_t stereoMode, bool keepSize,
                                 std::uint32_t windowFlags)
    : DAL_DeviceTextures(window, width, height, false), displayId_(displayId), stereoMode_(stereoMode)
{
    lock_.Create();
    StampNow();
    Open(fullscreen, singleThreaded, keepSize, windowFlags);
}

void DAL_DX11_Device::Open(bool fullscreen, bool singleThreaded, bool keepSize, std::uint32_t windowFlags)
{
    if (window_ == nullptr)
        return;
    factory_ = dxgi::CreateFactory1();
    DAL_DX11_OutputChoice choice;
    if (factory_ == nullptr || !DAL_DX11_ChooseOutput(*factory_, displayId_, choice))
        return;
    // May turn keepSize to false, and CreateSwapChain below must see the changed value.
    PlaceWindow(choice.output->GetDesc(), choice.displayId, fullscreen, keepSize, windowFlags);
    // Driver stereo needs a vendor's driver extension, which this platform
    // lacks: the device stays mono.
    if (!CreateD3DDevice(*choice.adapter, singleThreaded) || !CreateSwapChain(keepSize))
        return;
    AddTextureMemory(static_cast<std::int64_t>(DAL_DX11_MemorySize(*swapChain_)));
    // The result is remembered so that the destructor stops the loader only if this device started
    // it.
    loaderStarted_ = DAL_DX11_Sheduler::Create();
    // The framebuffer must exist before AttachBackbuffer, which puts the back buffer's
    // renderbuffer into it.
    backbufferFramebuffer_.Reset(new DAL_DX11_Framebuffer(*this, "$InternalBackbuffer$"));
    framebufferList_.Add(backbufferFramebuffer_.Get());
    AttachBackbuffer();
    immediate_.Reset(new DAL_DX11_Commandbuffer(*this, context_));
    commandbufferList_.Add(immediate_.Get());
    // Composed stereo that cannot be set up leaves the device mono.
    if (composer_.Create(*this, stereoMode_) && !CreateEyeBuffers())
    {
        ReleaseEyeBuffers();
        composer_.Release();
    }
}

// Makes a texture, render target and framebuffer per eye at the current size. Reset calls it again
// after a size change. On false some members may already be filled, so the caller follows with
// ReleaseEyeBuffers.
bool DAL_DX11_Device::CreateEyeBuffers()
{
    // The holders are references to the device's members, so the loop fills the members
    // themselves.
    struct Eye
    {
        const char* name;
        RefHolder<DAL_Texture2D>& texture;
        RefHolder<DAL_Rendertarget>& target;
        RefHolder<DAL_Framebuffer>& framebuffer;
    };
    const Eye eyes[] = {
        {"$InternalBackbufferLeftEye$", leftEyeTexture_, leftEyeTarget_, leftEyeFramebuffer_},
        {"$InternalBackbufferRightEye$", rightEyeTexture_, rightEyeTarget_, rightEyeFramebuffer_},
    };
    for (const Eye& eye : eyes)
    {
        CreateTexture2D(&eye.texture, static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_), 1,
                        DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, false, 0, 0);
        if (!eye.texture)
            return false;
        CreateRendertarget(&eye.target, RefHolder<DAL_Texture>(eye.texture), DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
        // A framebuffer from an earlier call is kept and just gets the new target, so code holding
        // it goes on drawing to the right eye after a Reset.
        if (!eye.framebuffer)
            CreateFramebuffer(&eye.framebuffer, eye.name, 0, 0);
        if (!eye.target || !eye.framebuffer)
            return false;
        eye.framebuffer->SetRendertarget(eye.target, 0);
    }
    return true;
}

// Users go before what they use: framebuffers, then targets, then textures.
void DAL_DX11_Device::ReleaseEyeBuffers()
{
    leftEyeFramebuffer_.Release();
    rightEyeFramebuffer_.Release();
    leftEyeTarget_.Release();
    rightEyeTarget_.Release();
    leftEyeTexture_.Release();
    rightEyeTexture_.Release();
}

// On a mono device, or for an eye other than 0 and 1, callers get the ordinary back buffer and
// need no case of their own.
RefHolder<DAL_Framebuffer> DAL_DX11_Device::GetEyeFramebuffer(std::uint32_t eye) const
{
    if (eye == 0 && leftEyeFramebuffer_)
        return leftEyeFramebuffer_;
    if (eye == 1 && rightEyeFramebuffer_)
        return rightEyeFramebuffer_;
    return RefHolder<DAL_Framebuffer>(backbufferFramebuffer_);
}

// Joins the two eye textures into the back buffer. When the immediate command buffer cannot be
// acquired, it leaves the back buffer as it is.
void DAL_DX11_Device::ComposeEyes()
{
    // Noted before Acquire, so that a caller that already owned the command buffer still owns it
    // afterwards.
    const bool owned = immediate_->IsOwner();
    if (!immediate_->Acquire())
        return;
    composer_.Draw(*immediate_, RefHolder<DAL_Framebuffer>(backbufferFramebuffer_), RefHolder<DAL_Texture>(leftEyeTexture_),
                   RefHolder<DAL_Texture>(rightEyeTexture_));
    const auto* left = dynamic_cast<const DAL_DX11_Texture2D*>(leftEyeTexture_.Get());
    const auto* right = dynamic_cast<const DAL_DX11_Texture2D*>(rightEyeTexture_.Get());
    const std::shared_ptr<d3d11::Resource> leftPixels = left != nullptr ? left->GetD3DResource() : nullptr;
    const std::shared_ptr<d3d11::Resource> rightPixels = right != nullptr ? right->GetD3DResource() : nullptr;
    const d3d11::Texture2DDesc& shape = backbuffer_->GetDesc();
    // The eyes are made at the back buffer's size, in its format, packed.
    if (leftPixels != nullptr && rightPixels != nullptr &&
        leftPixels->GetMemorySize() == std::uint64_t{shape.width} * shape.height * kBytesPerPixel &&
        rightPixels->GetMemorySize() == leftPixels->GetMemorySize())
    {
        const std::vector<std::uint8_t> composed =
            stereoMode_ == DAL_DX11_EyeComposer::kAnaglyph
                ? DAL_StereoCompositor::Anaglyph(leftPixels->GetMemory(), rightPixels->GetMemory(), shape.width,
                                                 shape.height)
                : DAL_StereoCompositor::TopBottom(leftPixels->GetMemory(), rightPixels->GetMemory(), shape.width,
                                                  shape.height);
        // The null box covers the whole back buffer, with rows packed at four bytes a pixel.
        context_->UpdateSubresource(*backbuffer_, 0, nullptr, composed.data(), shape.width * kBytesPerPixel, 0);
    }
    if (!owned)
        immediate_->Unacquire();
}

// Waits until this thread owns the immediate command buffer, then resets its state. True means the
// caller took it here and must call Unacquire; false means it was owned before and must stay so.
bool DAL_DX11_Device::TakeImmediateCommandbuffer()
{
    const bool owned = immediate_->IsOwner();
    while (!immediate_->Acquire())
        std::this_thread::yield();
    immediate_->ResetState(true);
    return !owned;
}

// Runs after every new swap chain. The view and renderbuffer are made anew, but the framebuffer
// stays the same object, so holders of it see the new back buffer.
void DAL_DX11_Device::AttachBackbuffer()
{
    backbuffer_ = swapChain_->GetBuffer(0);
    backbufferView_ = device_->CreateRenderTargetView(backbuffer_);
    backbufferRenderbuffer_.Reset(new DAL_DX11_Renderbuffer(*this, backbufferView_));
    renderbufferList_.Add(backbufferRenderbuffer_.Get());
    backbufferFramebuffer_->SetRenderbuffer(RefHolder<DAL_Renderbuffer>(backbufferRenderbuffer_), 0);
}

// Styles, sizes and moves the window before the swap chain is made. keepSize is also an output: a
// zero width or height takes the client area's size and clears it.
void DAL_DX11_Device::PlaceWindow(const dxgi::OutputDesc& output, std::int64_t outputId, bool fullscreen,
                                  bool& keepSize, std::uint32_t windowFlags)
{
    if ((windowFlags & kDAL_WindowKeepStyle) == 0)
        window_->SetStyle(fullscreen, (windowFlags & kDAL_WindowToolWindow) != 0);
    std::int32_t frameWidth = 0;
    std::int32_t frameHeight = 0;
    // Measured after SetStyle, since the style decides how thick the frame is.
    window_->GetFrameSize(frameWidth, frameHeight);
    if (width_ == 0 || height_ == 0)
    {
        window_->GetClientSize(width_, height_);
        keepSize = false;
    }
    displayModeSupported_ = DAL_DX11_IsDisplayModeSupported(outputId, width_, height_);
    // Full screen is granted only for a size the output lists; otherwise the device runs windowed.
    fullscreen_ = fullscreen && displayModeSupported_;
    if (fullscreen_)
    {
        window_->Resize(width_, height_, false);
        window_->MoveTo(output.left, output.top);
    }
    else if (!keepSize)
    {
        // Resize takes the outer size, so the frame is added to the client size: 1280 by 720 with
        // a frame of 16 by 39 asks for 1296 by 759.
        window_->Resize(width_ + frameWidth, height_ + frameHeight, false);
    }
}

// Stops at the first driver type that works, leaving it in driverType_. When all fail, device_ and
// context_ stay empty.
bool DAL_DX11_Device::CreateD3DDevice(const dxgi::Adapter& adapter, bool singleThreaded)
{
    const std::uint32_t flags = singleThreaded ? d3d11::kCreateSingleThreaded : 0;
    for (const std::uint32_t driverType : kDriverTypes)
    {
        driverType_ = driverType;
        d3d11::DeviceCreation creation;
        const dxgi::Adapter* chosen = driverType == d3d11::kDriverTypeUnknown ? &adapter : nullptr;
        if (d3d11::CreateDevice(chosen, driverType, flags, kFeatureLevels, static_cast<std::uint32_t>(std::size(kFeatureLevels)),
                                d3d11::kSdkVersion, creation))
        {
            device_ = std::move(creation.device);
            context_ = std::move(creation.immediateContext);
            featureLevel_ = creation.featureLevel;
            return true;
        }
    }
    return false;
}

bool DAL_DX11_Device::CreateSwapChain(bool keepSize)
{
    // The window may not have received the size it was asked for, so the buffers follow the client
    // area it really has.
    if (!keepSize)
        window_->GetClientSize(width_, height_);
    // A minimized or empty window can report no area, and no swap chain is made for it.
    if (width_ <= 0 || height_ <= 0)
        return false;
    swapChain_ = factory_->CreateSwapChain(
        *device_, DAL_DX11_DescribeSwapChain(static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_),
                                             window_->GetSdlWindow(), fullscreen_));
    return swapChain_ != nullptr;
}

// Takes things down roughly against the order of Open: users of the back buffer first, then the
// listed objects, the swap chain, and at last the context, device and factory.
DAL_DX11_Device::~DAL_DX11_Device()
{
    // Empty when Open stopped before making it.
    if (immediate_)
    {
        if (TakeImmediateCommandbuffer())
            immediate_->Unacquire();
        immediate_.Release();
    }
    backbufferFramebuffer_.Release();
    backbufferRenderbuffer_.Release();
    ReleaseEyeBuffers();
    composer_.Release();
    extraSwapChains_.ReleaseAll();
    // Buffers still held elsewhere let go of what they bind first.
    commandbufferList_.ForEach([](DAL_DX11_Commandbuffer& buffer) {
        // A command buffer that cannot be acquired is left alone rather than waited for.
        if (buffer.Acquire())
            buffer.ResetState(true);
    });
    DestroyObjects();
    lock_.Destroy();
    backbufferView_.reset();
    backbuffer_.reset();
    if (swapChain_ != nullptr)
    {
        // DXGI requires a swap chain to leave full screen before it is released.
        if (fullscreen_)
            swapChain_->SetFullscreenState(false);
        // The size is worked out from the swap chain, so it is uncounted while the chain still
        // exists.
        AddTextureMemory(-static_cast<std::int64_t>(DAL_DX11_MemorySize(*swapChain_)));
        swapChain_.reset();
    }
    context_.reset();
    device_.reset();
    factory_.reset();
    if (loaderStarted_)
        DAL_DX11_Sheduler::Destroy();
}

// Moves the device to a new size, mode or window by replacing the swap chain. The checks up to the
// choice of output change no member, so a refusal there leaves the device working as before. A
// later failure leaves no swap chain, and Present then returns 0.
bool DAL_DX11_Device::Reset(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window,
                            bool keepSize, std::uint32_t windowFlags)
{
    if (swapChain_ == nullptr)
        return false;
    DAL_Window* target = window != nullptr ? window : window_;
    // As in PlaceWindow, a zero side means the client area's size, taken from the window about to
    // be used.
    if (width == 0 || height == 0)
    {
        target->GetClientSize(width, height);
        keepSize = false;
    }
    DAL_DX11_OutputChoice choice;
    if (width < kMinResetSize || height < kMinResetSize || !DAL_DX11_ChooseOutput(*factory_, displayId_, choice))
        return false;
    const dxgi::OutputDesc output = choice.output->GetDesc();
    displayModeSupported_ = DAL_DX11_IsDisplayModeSupported(choice.displayId, width, height);
    const bool wasFullscreen = fullscreen_;
    fullscreen_ = fullscreen && displayModeSupported_;
    window_ = target;
    if (!fullscreen_)
        swapChain_->SetFullscreenState(false);
    // The style is touched only when the requested mode differs from the current one; a popup
    // window gets the same style as full screen.
    if (fullscreen != wasFullscreen && (windowFlags & kDAL_WindowKeepStyle) == 0)
        window_->SetStyle(fullscreen || (windowFlags & kWindowPopup) != 0, (windowFlags & kDAL_WindowToolWindow) != 0);
    width_ = width;
    height_ = height;
    if (fullscreen_)
    {
        window_->Resize(width_, height_, false);
        window_->MoveTo(output.left, output.top);
    }
    else if (!keepSize)
    {
        std::int32_t frameWidth = 0;
        std::int32_t frameHeight = 0;
        window_->GetFrameSize(frameWidth, frameHeight);
        window_->Resize(width_ + frameWidth, height_ + frameHeight, false);
    }
    // The back buffer must not stay bound while its swap chain goes.
    const bool taken = TakeImmediateCommandbuffer();
    // Uncounted by the old chain's size here, and counted by the new one's below, so the memory
    // total follows the change.
    AddTextureMemory(-static_cast<std::int64_t>(DAL_DX11_MemorySize(*swapChain_)));
    backbufferView_.reset();
    backbuffer_.reset();
    swapChain_.reset();
    backbufferRenderbuffer_.Release();
    const bool made = CreateSwapChain(keepSize);
    if (made)
    {
        AddTextureMemory(static_cast<std::int64_t>(DAL_DX11_MemorySize(*swapChain_)));
        AttachBackbuffer();
        // Eye textures exist only with composed stereo. They must match the new back buffer's
        // size, and if they cannot be made the device goes on in mono.
        if (leftEyeTexture_ && !CreateEyeBuffers())
        {
            ReleaseEyeBuffers();
            composer_.Release();
        }
        extraSwapChains_.ReleaseAll();
    }
    // Reached whether or not the swap chain was made, so a failure does not leave the command
    // buffer held.
    if (taken)
        immediate_->Unacquire();
    return made;
}

// Does nothing when the mode is already the current one. The window's size and style are not
// changed here.
void DAL_DX11_Device::SetFullscreen(bool fullscreen)
{
    if (!immediate_ || fullscreen == fullscreen_ || swapChain_ == nullptr)
        return;
    // A size the output does not list stays windowed.
    fullscreen_ = fullscreen && displayModeSupported_;
    swapChain_->SetFullscreenState(fullscreen_);
}

// Shows the frame and returns the time since the previous present, or 0 when nothing was shown.
// Another window gets a copy of the back buffer through a swap chain of its own, and the main one
// is then not presented.
std::uint32_t DAL_DX11_Device::Present(DAL_Window* window, bool vsync, bool keepSize)
{
    if (swapChain_ == nullptr)
        return 0;
    const std::uint32_t syncInterval = vsync ? 1 : 0;
    if (leftEyeTexture_ && rightEyeTexture_)
        ComposeEyes();
    if (window != nullptr && window != window_)
    {
        // Other windows are served only from a mono, windowed device.
        if (stereoOn_ || fullscreen_)
            return 0;
        std::int32_t clientWidth = 0;
        std::int32_t clientHeight = 0;
        window->GetClientSize(clientWidth, clientHeight);
        // Without keepSize the area is cut to what the window can show: a 1920 by 1080 back buffer
        // and an 800 by 1200 client area give 800 by 1080.
        const std::int32_t width = keepSize ? width_ : std::min(width_, clientWidth);
        const std::int32_t height = keepSize ? height_ : std::min(height_, clientHeight);
        if (width <= 0 || height <= 0 ||
            !extraSwapChains_.PresentTo(*window, *backbuffer_, static_cast<std::uint32_t>(width),
                                        static_cast<std::uint32_t>(height), syncInterval, GetLastPresentTime()))
            return 0;
    }
    else
    {
        swapChain_->Present(syncInterval, 0);
    }
    // Reached only after a successful present, so failed ones neither move the clock nor clear the
    // command log.
    const PresentTimes times = StampPresent();
    // Drops the swap chains of other windows that have gone unused for the set lifetime.
    extraSwapChains_.ReleaseUnused(times.now, kExtraSwapChainLifetime);
    commandLog_.Clear();
    return times.elapsed;
}

// Copies the back buffer's pixels to the caller's memory. Size and format must match exactly, as
// nothing is scaled or converted; destination needs room for height rows at the pitch used.
bool DAL_DX11_Device::ReadBackbuffer(void* destination, std::int32_t width, std::int32_t height,
                                     std::uint32_t pitch)
{
    if (swapChain_ == nullptr || destination == nullptr)
        return false;
    const std::shared_ptr<d3d11::Texture2D> buffer = swapChain_->GetBuffer(0);
    const d3d11::Texture2DDesc& desc = buffer->GetDesc();
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) != desc.width ||
        static_cast<std::uint32_t>(height) != desc.height || desc.format != DXGI_FORMAT_R8G8B8A8_UNORM)
        return false;
    // Rows closer than a row's bytes would overwrite each other; 0 packs
    // them.
    const std::uint32_t rowBytes = desc.width * kBytesPerPixel;
    // A width of 100 gives rows of 400 bytes: pitch 0 becomes 400, 512 leaves 112 bytes untouched
    // after each row, and 399 is refused.
    const std::uint32_t destinationPitch = pitch == 0 ? rowBytes : pitch;
    if (destinationPitch < rowBytes)
        return false;
    // The CPU cannot read the back buffer directly, so the pixels pass through a staging copy,
    // which Direct3D allows no bind flags.
    d3d11::Texture2DDesc stagingDesc = desc;
    stagingDesc.usage = d3d11::kUsageStaging;
    stagingDesc.bindFlags = 0;
    stagingDesc.cpuAccessFlags = d3d11::kCpuAccessRead;
    stagingDesc.miscFlags = 0;
    const std::shared_ptr<d3d11::Texture2D> staging = device_->CreateTexture2D(stagingDesc, nullptr);
    d3d11::MappedSubresource mapped{};
    // The tests run in order, so mapping is tried only after the copy, and a failure leaves
    // nothing mapped.
    if (staging == nullptr || !context_->CopyResource(*staging, *buffer) ||
        !context_->Map(*staging, 0, d3d11::kMapRead, 0, &mapped))
        return false;
    auto* to = static_cast<std::uint8_t*>(destination);
    const auto* from = static_cast<const std::uint8_t*>(mapped.data);
    // Row by row, because the mapped pitch may be wider than a row. Widening row first keeps the
    // offset from wrapping at 32 bits.
    for (std::uint32_t row = 0; row < desc.height; ++row)
        std::memcpy(to + std::size_t{row} * destinationPitch, from + std::size_t{row} * mapped.rowPitch, rowBytes);
    context_->Unmap(*staging, 0);
    return true;
}

DAL_Device::Out<DAL_Commandbuffer> DAL_DX11_Device::GetImmediateCommandbuffer(Out<DAL_Commandbuffer> out)
{
    *out = RefHolder<DAL_Commandbuffer>(immediate_);
    return out;
}

// On failure the holder is emptied, so the caller does not take an older command buffer in it for
// the new one.
DAL_Device::Out<DAL_Commandbuffer> DAL_DX11_Device::CreateDeferredCommandbuffer(Out<DAL_Commandbuffer> out)
{
    std::shared_ptr<d3d11::DeviceContext> context = device_ != nullptr ? device_->CreateDeferredContext() : nullptr;
    if (context == nullptr)
    {
        out->Release();
        return out;
    }
    auto* buffer = new DAL_DX11_Commandbuffer(*this, std::move(context));
    // Listed so that the destructor can reset buffers that others still hold.
    commandbufferList_.Add(buffer);
    out->Reset(buffer);
    return out;
}

// An empty holder, a command buffer of another kind or a device without its immediate one makes
// this do nothing.
void DAL_DX11_Device::ExecuteCommandbuffer(const RefHolder<DAL_Commandbuffer>& buffer)
{
    if (auto* deferred = dynamic_cast<DAL_DX11_Commandbuffer*>(buffer.Get()); deferred != nullptr && immediate_)
        immediate_->Execute(*deferred);
}

// Answers whether a format can serve a usage. Depth formats read as textures are checked through
// three related formats, for the resource, the shader view and the depth view; the rest need one
// query.
bool DAL_DX11_Device::IsFormatSupported(DAL_FormatWord format, std::uint32_t usage, std::uint32_t multisample) const
{
    if (device_ == nullptr)
        return false;
    const std::uint32_t dxgi = DAL_ToDXGIFormat(format);
    const bool multisampled = multisample != 0;
    const DAL_DX11_DepthPair* depth = DAL_DX11_FindDepthPair(dxgi);
    if (depth != nullptr && (usage == DAL_USAGE_TEXTURE || usage == DAL_USAGE_RENDERTARGET_TEXTURE))
    {
        // Reading a multisampled depth texture in a shader needs feature level 11.0.
        if (usage == DAL_USAGE_TEXTURE && multisampled && featureLevel_ < d3d11::kFeatureLevel11_0)
            return false;
        // Stays 0 if the query fails, which makes the format unreadable below.
        std::uint32_t viewSupport = 0;
        device_->CheckFormatSupport(depth->view, &viewSupport);
        // Either ordinary or comparison sampling will do, but loading is required, and
        // multisampling adds its own load bit.
        const bool readable = (viewSupport & d3d11::kSupportShaderLoad) != 0 &&
                              (viewSupport & (d3d11::kSupportShaderSample | d3d11::kSupportShaderSampleComparison)) != 0 &&
                              (!multisampled || (viewSupport & d3d11::kSupportMultisampleLoad) != 0);
        const std::uint32_t depthBits =
            d3d11::kSupportDepthStencil | (multisampled ? d3d11::kSupportMultisampleRenderTarget : 0);
        return readable &&
               Supports(*device_, depth->resource,
                        d3d11::kSupportTexture1D | d3d11::kSupportTexture2D | d3d11::kSupportTextureCube) &&
               Supports(*device_, depth->depth, depthBits);
    }
    switch (usage)
    {
    case DAL_USAGE_TEXTURE:
        // One answer covers every texture shape, so a format must support them all. BC1 to BC3 are
        // excused from the 1D bit, which would otherwise rule them out.
        return Supports(*device_, dxgi,
                        d3d11::kSupportTexture2D | d3d11::kSupportTexture3D |
                            (IsEarlyBlockFormat(dxgi) ? 0 : d3d11::kSupportTexture1D) | d3d11::kSupportShaderLoad |
                            d3d11::kSupportShaderSample);
    case DAL_USAGE_COLOR_RENDERBUFFER:
        return Supports(*device_, dxgi, d3d11::kSupportRenderTarget);
    case DAL_USAGE_DEPTH_STENCIL:
        return Supports(*device_, dxgi, d3d11::kSupportDepthStencil);
    case DAL_USAGE_RENDERTARGET_TEXTURE:
        return Supports(*device_, dxgi,
                        d3d11::kSupportRenderTarget | d3d11::kSupportShaderLoad | d3d11::kSupportShaderSample);
    case DAL_USAGE_VERTEX_ELEMENT:
        return Supports(*device_, dxgi, d3d11::kSupportVertexBuffer);
    case DAL_USAGE_INDEX:
        return Supports(*device_, dxgi, d3d11::kSupportIndexBuffer);
    // An unknown usage is refused, not guessed at.
    default:
        return false;
    }
}

// A fixed limit by feature level, not a device query; GetMultisampleQualityLevels tells whether a
// given format takes a count.
std::uint32_t DAL_DX11_Device::GetMaxSampleCount() const
{
    return featureLevel_ >= d3d11::kFeatureLevel11_0 ? kMaxSamplesAt11_0 : kMaxSamplesBelow11_0;
}

// 0 means the format cannot be used with that sample count, and it is also the answer when there
// is no device or the query fails. Otherwise valid quality values run from 0 to one less than the
// result.
std::uint32_t DAL_DX11_Device::GetMultisampleQualityLevels(std::uint32_t sampleCount, DAL_FormatWord format) const
{
    std::uint32_t levels = 0;
    if (device_ == nullptr || !device_->CheckMultisampleQualityLevels(DAL_ToDXGIFormat(format), sampleCount, &levels))
        return 0;
    return levels;
}
