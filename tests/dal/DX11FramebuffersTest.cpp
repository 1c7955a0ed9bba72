/*
 * Exercises framebuffers and the surfaces attached to them: renderbuffers, depth-stencil surfaces
 * and render targets over 2D, cube and volume textures. The fixture's helpers create attachments
 * on one device, and the tests attach them, validate or begin the framebuffer, then read texel
 * bytes straight from the resource memory to see what was cleared. Attachments can be changed
 * before Begin and after End but are locked in between. Several tests also compare the device's
 * texture memory and object lists, so a surface that stays registered after its release shows up.
 */
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_DX11/DAL_DX11_DepthStencil.h"
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Rendertarget.h"
#include "platform/DxgiFormat.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

namespace
{
// The sample count starts at bit 16 of the multisample word, so this is the word for four samples,
// as GetSampleCount confirms below.
constexpr std::uint32_t kFourSamples = 4u << 16;

class DX11FramebuffersTest : public DX11DeviceFixture
{
protected:
    // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use device_
    // without a null check.
    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
    }

    DAL_DX11_Device& Dx11() { return AsDX11(device_); }

    RefHolder<DAL_Renderbuffer> Colour(std::uint32_t width, std::uint32_t height, std::uint32_t multisample = 0)
    {
        RefHolder<DAL_Renderbuffer> buffer;
        device_->CreateRenderbuffer(&buffer, width, height, DAL_FORMAT_R8G8B8A8_UNORM, multisample);
        EXPECT_TRUE(buffer);
        return buffer;
    }
    RefHolder<DAL_DepthStencil> Depth(std::uint32_t width, std::uint32_t height)
    {
        RefHolder<DAL_DepthStencil> surface;
        device_->CreateDepthStencil(&surface, width, height, DAL_FORMAT_D24_UNORM_S8_UINT, 0);
        EXPECT_TRUE(surface);
        return surface;
    }
    // The device hands out the base interface, while the tests need methods of the Direct3D 11
    // class. The cast relies on device_ being a Direct3D 11 device. The local holder lets go on
    // return, and the returned one keeps the framebuffer alive.
    RefHolder<DAL_DX11_Framebuffer> Framebuffer()
    {
        RefHolder<DAL_Framebuffer> made;
        device_->CreateFramebuffer(&made, "test", 0, 0);
        RefHolder<DAL_DX11_Framebuffer> framebuffer;
        framebuffer.Assign(static_cast<DAL_DX11_Framebuffer*>(made.Get()));
        return framebuffer;
    }
    // A full mip chain.
    RefHolder<DAL_Texture> Texture(std::uint32_t width, std::uint32_t height, bool renderTarget,
                                   DAL_FormatWord format = DAL_FORMAT_R8G8B8A8_UNORM)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, width, height, 0, format, false, renderTarget, false, false, 0, 0);
        EXPECT_TRUE(texture);
        return RefHolder<DAL_Texture>(texture);
    }

    // Declared before device_ so that it is destroyed after it: the device is created on this
    // window.
    DAL_HeadlessWindow window_{32, 32};
    DevicePtr device_;
};

// Copies the bytes at offset 0, so the result is a snapshot that later clears do not change. The
// resource must hold at least the requested number of bytes. Pointers do not convert to bytes, so
// the braces select the vector's range constructor and not a two-element list.
std::vector<std::uint8_t> FirstTexel(const d3d11::Resource& resource, std::uint32_t bytes)
{
    return {resource.GetMemory(), resource.GetMemory() + bytes};
}
} // namespace

TEST_F(DX11FramebuffersTest, ValidOnlyWhenTheAttachmentsAgreeInSize)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> colours;
        // A width of 0 means that no depth-stencil surface is attached.
        std::pair<std::uint32_t, std::uint32_t> depth;
        bool valid;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Sizes must match across colours and between colour and depth. Depth alone is enough to be
    // valid, but an empty framebuffer is not. The size columns of the invalid rows are never
    // compared.
    const Case cases[] = {
        {"two colour sizes", {{800, 600}, {1024, 768}}, {0, 0}, false, 0, 0},
        {"lone depth-stencil", {}, {512, 512}, true, 512, 512},
        {"colour and depth alike", {{256, 128}, {256, 128}}, {256, 128}, true, 256, 128},
        {"depth of another size", {{256, 128}}, {128, 128}, false, 0, 0},
        {"nothing attached", {}, {0, 0}, false, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        RefHolder<DAL_DX11_Framebuffer> framebuffer = Framebuffer();
        std::uint32_t index = 0;
        // Colours fill the slots from 0 upwards without gaps. The temporary holder dies after the
        // call, so the framebuffer's own reference has to keep the buffer alive until Validate.
        for (const auto& [width, height] : test.colours)
            framebuffer->SetRenderbuffer(Colour(width, height), index++);
        if (test.depth.first != 0)
            framebuffer->SetDepthStencil(Depth(test.depth.first, test.depth.second));
        EXPECT_EQ(framebuffer->Validate(), test.valid);
        if (test.valid)
        {
            EXPECT_EQ(framebuffer->GetWidth(), test.width);
            EXPECT_EQ(framebuffer->GetHeight(), test.height);
        }
    }
}

// A framebuffer has one depth attachment, which can be a render target with a depth view or a
// depth-stencil surface. Setting either kind must drop the other.
TEST_F(DX11FramebuffersTest, TheSecondDepthAttachmentReplacesTheFirst)
{
    RefHolder<DAL_Rendertarget> depthTarget;
    device_->CreateRendertarget(&depthTarget, Texture(64, 64, true, DAL_FORMAT_D24_UNORM_S8_UINT),
                                DAL_FORMAT_D24_UNORM_S8_UINT, 0, 0);
    ASSERT_TRUE(depthTarget);
    ASSERT_NE(static_cast<DAL_DX11_Rendertarget&>(*depthTarget).GetDepthView(), nullptr);
    RefHolder<DAL_DX11_Framebuffer> framebuffer = Framebuffer();
    framebuffer->SetDepthRendertarget(depthTarget);
    const RefHolder<DAL_DepthStencil> surface = Depth(64, 64);
    framebuffer->SetDepthStencil(surface);
    EXPECT_TRUE(framebuffer->Validate());
    RefHolder<DAL_Resource> attached;
    framebuffer->GetDepthAttachment(&attached);
    EXPECT_EQ(attached.Get(), surface.Get());
    // The local holder is the last one left: a count of 2 would mean that the framebuffer still
    // held the replaced target.
    EXPECT_EQ(depthTarget->GetRefCount(), 1);
}

TEST_F(DX11FramebuffersTest, RendertargetsTakeTheSizeOfTheirMipAndOnlyRenderTargetTextures)
{
    const RefHolder<DAL_Texture> texture = Texture(256, 128, true);
    // Each side is shifted down by the mip and stops at 1. For 256x128, mip 3 gives 32x16, mip 7
    // gives 2x1, and mip 8 gives 1x1 because 128 >> 8 would be 0.
    const std::pair<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> mips[] = {
        {0, {256, 128}}, {3, {32, 16}}, {7, {2, 1}}, {8, {1, 1}}};
    for (const auto& [mip, size] : mips)
    {
        SCOPED_TRACE(mip);
        RefHolder<DAL_Rendertarget> target;
        device_->CreateRendertarget(&target, texture, DAL_FORMAT_R8G8B8A8_UNORM, mip, 0);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetWidth(), size.first);
        EXPECT_EQ(target->GetHeight(), size.second);
        EXPECT_EQ(target->GetMip(), mip);
    }
    // The chain of a 256 wide texture has nine mips, 0 to 8, so 9 is the first index that must be
    // refused.
    RefHolder<DAL_Rendertarget> pastTheChain;
    device_->CreateRendertarget(&pastTheChain, texture, DAL_FORMAT_R8G8B8A8_UNORM, 9, 0);
    EXPECT_FALSE(pastTheChain);
    RefHolder<DAL_Rendertarget> plain;
    device_->CreateRendertarget(&plain, Texture(64, 64, false), DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
    EXPECT_FALSE(plain);
    // The targets from the loop were released at the end of each pass, and the refused ones must
    // not have been registered.
    EXPECT_EQ(Dx11().GetRendertargets().Count(), 0u);
}

TEST_F(DX11FramebuffersTest, CubeAndVolumeRendertargetsClearOnlyTheirFaceOrDepthSlice)
{
    RefHolder<DAL_TextureCUBE> cube;
    device_->CreateTextureCUBE(&cube, 8, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, false, 0);
    RefHolder<DAL_Texture3D> volume;
    device_->CreateTexture3D(&volume, 4, 4, 4, 2, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, false, 0);
    ASSERT_TRUE(cube);
    ASSERT_TRUE(volume);
    const std::shared_ptr<d3d11::DeviceContext> context = Dx11().GetD3DDevice().GetImmediateContext();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    struct Case
    {
        const char* name;
        RefHolder<DAL_Texture> texture;
        std::uint32_t mip;
        std::uint32_t slice;
        std::uint32_t size;
    };
    // The last column is the width of the chosen mip: the volume is 4 wide, so its mip 1 is 2
    // wide.
    const Case cases[] = {
        {"cube face 3", RefHolder<DAL_Texture>(cube), 0, 3, 8},
        {"volume slice 2", RefHolder<DAL_Texture>(volume), 0, 2, 4},
        {"volume mip 1 slice 1", RefHolder<DAL_Texture>(volume), 1, 1, 2},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        RefHolder<DAL_Rendertarget> target;
        device_->CreateRendertarget(&target, test.texture, DAL_FORMAT_R8G8B8A8_UNORM, test.mip, test.slice);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetWidth(), test.size);
        const std::shared_ptr<d3d11::RenderTargetView>& view =
            static_cast<DAL_DX11_Rendertarget&>(*target).GetColourView();
        d3d11::Resource& resource = view->GetResource();
        // Zeroing the whole resource, with its other faces, slices and mips, means that any 255
        // found below was written by the clear.
        std::memset(resource.GetMemory(), 0, static_cast<std::size_t>(resource.GetMemorySize()));
        ASSERT_TRUE(context->ClearRenderTargetView(*view, red));
        std::uint64_t cleared = 0;
        // Opaque red stores 255 in the first byte of a four-byte texel, so stepping by 4 counts
        // the red texels. The total has to be exactly one face or slice: 64 for the cube, 16 for
        // volume mip 0 and 4 for mip 1. A clear that spilled over would count more.
        for (std::uint64_t i = 0; i < resource.GetMemorySize(); i += 4)
            cleared += resource.GetMemory()[i] == 255 ? 1 : 0;
        EXPECT_EQ(cleared, test.size * test.size);
        const bool volumeTarget = test.texture->GetKind() == DAL_KIND_TEXTURE3D;
        // Each cube face has its own run of mips, so face 3 with one mip level is subresource 0 +
        // 3 * 1 = 3. A volume mip is a single subresource that holds its depth slices one after
        // another, so the slice is reached through depthPitch instead: slice 2 starts at offset +
        // 2 * depthPitch.
        const d3d11::SubresourceLayout* layout =
            resource.GetSubresource(test.mip + (volumeTarget ? 0 : test.slice * resource.GetMipLevels()));
        EXPECT_EQ(resource.GetMemory()[layout->offset + (volumeTarget ? test.slice * layout->depthPitch : 0)], 255);
    }

    // Past the last face or the mip's depth, or a volume's depth view: none.
    const std::tuple<RefHolder<DAL_Texture>, DAL_FormatWord, std::uint32_t, std::uint32_t> refused[] = {
        {RefHolder<DAL_Texture>(cube), DAL_FORMAT_R8G8B8A8_UNORM, 0, 6},
        {RefHolder<DAL_Texture>(volume), DAL_FORMAT_R8G8B8A8_UNORM, 1, 2},
        {RefHolder<DAL_Texture>(volume), DAL_FORMAT_D24_UNORM_S8_UINT, 0, 0},
    };
    // Cube faces run from 0 to 5, and mip 1 of the volume is 4 >> 1 = 2 slices deep, so 6 and 2
    // are the first indices past the end.
    for (const auto& [texture, format, mip, slice] : refused)
    {
        RefHolder<DAL_Rendertarget> target;
        device_->CreateRendertarget(&target, texture, format, mip, slice);
        EXPECT_FALSE(target) << mip << " " << slice;
    }
}

TEST_F(DX11FramebuffersTest, SurfacesAreMadeOnlyInFormatsTheDeviceTakes)
{
    const std::uint64_t before = device_->GetTextureMemory();
    {
        const RefHolder<DAL_Renderbuffer> buffer = Colour(16, 16, kFourSamples);
        EXPECT_EQ(buffer->GetMultisample(), kFourSamples);
        // 16 * 16 texels of 4 bytes with 4 samples each make 4096 bytes: the samples count towards
        // the memory.
        EXPECT_EQ(device_->GetTextureMemory() - before, 16u * 16 * 4 * 4);
        RefHolder<DAL_DepthStencil> colourDepth;
        device_->CreateDepthStencil(&colourDepth, 16, 16, DAL_FORMAT_R8G8B8A8_UNORM, 0);
        EXPECT_FALSE(colourDepth);
        RefHolder<DAL_Renderbuffer> depthColour;
        device_->CreateRenderbuffer(&depthColour, 16, 16, DAL_FORMAT_D24_UNORM_S8_UINT, 0);
        EXPECT_FALSE(depthColour);
    }
    // The buffer gave its bytes back at the end of the block. Had a refused surface been counted
    // as well, the total would not return to the starting value.
    EXPECT_EQ(device_->GetTextureMemory(), before);
}

TEST_F(DX11FramebuffersTest, SampleCountComesFromTheFirstAttachment)
{
    RefHolder<DAL_DX11_Framebuffer> framebuffer = Framebuffer();
    EXPECT_EQ(framebuffer->GetSampleCount(), 1u);
    // Slots 0 and 1 stay empty, so the count has to come from the first filled slot and not from
    // slot 0. With nothing attached the answer is 1.
    framebuffer->SetRenderbuffer(Colour(8, 8, kFourSamples), 2);
    EXPECT_EQ(framebuffer->GetSampleCount(), 4u);
    // The depth attachment is asked before the colours: it has one sample, so the answer falls
    // back from 4 to 1. Validate is not called here, so the mixed sample counts do not matter.
    framebuffer->SetDepthStencil(Depth(8, 8));
    EXPECT_EQ(framebuffer->GetSampleCount(), 1u);
}

TEST_F(DX11FramebuffersTest, BeginClearsEveryAttachmentBindsThemAndRefusesChangesUntilEnd)
{
    const RefHolder<DAL_Renderbuffer> first = Colour(4, 4);
    const RefHolder<DAL_Renderbuffer> second = Colour(4, 4);
    const RefHolder<DAL_DepthStencil> depth = Depth(4, 4);
    RefHolder<DAL_DX11_Framebuffer> framebuffer = Framebuffer();
    framebuffer->SetRenderbuffer(first, 0);
    framebuffer->SetRenderbuffer(second, 1);
    framebuffer->SetDepthStencil(depth);
    const std::shared_ptr<d3d11::DeviceContext> context = Dx11().GetD3DDevice().GetImmediateContext();

    // One colour given for two attachments: both take it, nothing is read
    // past it.
    const DAL_Colour red{1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_TRUE(framebuffer->Begin(context, true, true, true, 1.0f, 0x5A, &red, 1));
    for (const auto* buffer : {&first, &second})
    {
        const auto& texture = static_cast<DAL_DX11_Renderbuffer&>(**buffer).GetTexture();
        EXPECT_EQ(FirstTexel(*texture, 4), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    }
    const auto& depthTexture = static_cast<DAL_DX11_DepthStencil&>(*depth).GetTexture();
    // Depth takes the low 24 bits and stencil the high 8, stored low byte first. Depth 1.0 is
    // therefore three bytes of 255, followed by the stencil value 0x5A.
    EXPECT_EQ(FirstTexel(*depthTexture, 4), (std::vector<std::uint8_t>{255, 255, 255, 0x5A}));
    EXPECT_EQ(context->GetBoundRenderTarget(1), static_cast<DAL_DX11_Renderbuffer&>(*second).GetView());
    EXPECT_NE(context->GetBoundDepthStencil(), nullptr);

    // A framebuffer that has begun cannot begin again. The two changes that follow must be ignored
    // as well, so slot 1 still holds the second buffer.
    EXPECT_FALSE(framebuffer->Begin(context, false, false, false, 0.0f, 0, nullptr, 0));
    framebuffer->SetRenderbuffer(RefHolder<DAL_Renderbuffer>(), 1);
    framebuffer->ClearAttachments();
    RefHolder<DAL_Resource> attached;
    framebuffer->GetColourAttachment(&attached, 1);
    EXPECT_EQ(attached.Get(), second.Get());

    // Clearing depth without stencil has to leave the fourth byte alone: the three depth bytes go
    // to 0 and 0x5A stays.
    framebuffer->ClearDepth(*context, true, false, 0.0f, 0, 0);
    EXPECT_EQ(FirstTexel(*depthTexture, 4), (std::vector<std::uint8_t>{0, 0, 0, 0x5A}));
    const DAL_Colour blue{0.0f, 0.0f, 1.0f, 1.0f};
    framebuffer->ClearColourAttachment(*context, 1, 0, blue);
    EXPECT_EQ(FirstTexel(*static_cast<DAL_DX11_Renderbuffer&>(*second).GetTexture(), 4),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));

    // End unbinds the targets and lifts the lock, so the same ClearAttachments call that was
    // ignored above now takes effect.
    framebuffer->End();
    EXPECT_EQ(context->GetBoundRenderTarget(0), nullptr);
    EXPECT_EQ(context->GetBoundDepthStencil(), nullptr);
    framebuffer->ClearAttachments();
    // The holder still has the second buffer from the earlier query, so finding it empty shows
    // that slot 1 really answered with nothing.
    framebuffer->GetColourAttachment(&attached, 1);
    EXPECT_FALSE(attached);
    EXPECT_FALSE(framebuffer->Validate());
}

// A G-buffer's targets start from different values: the command buffer
// hands every attachment its own clear colour.
TEST_F(DX11FramebuffersTest, BeginningThroughTheCommandBufferClearsEachAttachmentWithItsOwnColour)
{
    const RefHolder<DAL_Renderbuffer> first = Colour(4, 4);
    const RefHolder<DAL_Renderbuffer> second = Colour(4, 4);
    RefHolder<DAL_DX11_Framebuffer> framebuffer = Framebuffer();
    framebuffer->SetRenderbuffer(first, 0);
    framebuffer->SetRenderbuffer(second, 1);
    RefHolder<DAL_Commandbuffer> commands;
    device_->GetImmediateCommandbuffer(&commands);
    // The command buffer has to be acquired before it is used, and is given back with Unacquire
    // once the framebuffer has ended.
    ASSERT_TRUE(commands && commands->Acquire());

    // One colour for each attached slot, in slot order. Two different colours are needed, since
    // equal ones could not show that the second entry was used.
    const DAL_Colour colours[2] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    ASSERT_TRUE(commands->BeginFramebuffer(RefHolder<DAL_Framebuffer>(framebuffer), true, false, false, 1.0f, 0,
                                           colours));
    commands->EndFramebuffer();
    commands->Unacquire();
    EXPECT_EQ(FirstTexel(*static_cast<DAL_DX11_Renderbuffer&>(*first).GetTexture(), 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(FirstTexel(*static_cast<DAL_DX11_Renderbuffer&>(*second).GetTexture(), 4),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST_F(DX11FramebuffersTest, TheBackbufferFramebufferFollowsTheSwapChainThroughReset)
{
    // A reference to the device's own holder, so after Reset it shows whatever framebuffer the
    // device then holds.
    const RefHolder<DAL_DX11_Framebuffer>& backbuffer = Dx11().GetBackbufferFramebuffer();
    ASSERT_TRUE(backbuffer);
    EXPECT_STREQ(backbuffer->GetName(), "$InternalBackbuffer$");
    EXPECT_TRUE(backbuffer->Validate());
    EXPECT_EQ(backbuffer->GetWidth(), 32u);
    // Asks again on each call, because Reset replaces the texture. It also keeps no reference
    // between calls: a DXGI swap chain cannot resize its buffers while someone still holds one.
    const auto colourTexture = [&] {
        RefHolder<DAL_Resource> attached;
        backbuffer->GetColourAttachment(&attached, 0);
        return static_cast<DAL_DX11_Renderbuffer&>(*attached).GetTexture();
    };
    EXPECT_EQ(colourTexture(), Dx11().GetBackbuffer());

    const std::uint64_t memory = device_->GetTextureMemory();
    ASSERT_TRUE(device_->Reset(64, 48, false, nullptr, true, 0));
    EXPECT_EQ(device_->GetWidth(), 64);
    EXPECT_TRUE(backbuffer->Validate());
    EXPECT_EQ(backbuffer->GetWidth(), 64u);
    EXPECT_EQ(backbuffer->GetHeight(), 48u);
    EXPECT_EQ(colourTexture(), Dx11().GetBackbuffer());
    EXPECT_EQ(colourTexture(), Dx11().GetSwapChain().GetBuffer(0));
    // The growth is the difference in area for two surfaces of 4 bytes per texel: 2 * (3072 -
    // 1024) * 4 = 16384 bytes. It comes out right only if the memory of the old size was given
    // back.
    EXPECT_EQ(device_->GetTextureMemory() - memory, 2u * (64 * 48 - 32 * 32) * 4);
    // The renderbuffer that wrapped the old back buffer must have left the list, leaving just the
    // current one.
    EXPECT_EQ(Dx11().GetRenderbuffers().Count(), 1u);
}
