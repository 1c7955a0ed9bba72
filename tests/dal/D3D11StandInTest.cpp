/*
 * Tests a Direct3D 11 and DXGI implementation whose resources keep their bytes in memory the CPU
 * can read through GetMemory. The fixture makes a new device and immediate context for each test.
 * The tests then build descriptions and check which of them yield an object and which yield null
 * or false. Where a call writes, the bytes are compared at offsets worked out from row pitch and
 * texel size. Several tests snapshot the memory first, to prove that a refused call wrote nothing.
 * The highest feature level on offer is state outside the fixture, so the test that lowers it has
 * to put it back.
 */
#include "platform/D3D11Device.h"
#include "platform/D3D11DeviceContext.h"
#include "platform/DxgiFactory.h"
#include "platform/DxgiFormat.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Gives the smallest plain texture: one mip, one slice, one sample. The empty braces leave the
// other fields zero, so there are no bind flags, CPU access or misc flags until a test sets them.
// Tests that need a valid start change one field of this result.
d3d11::Texture2DDesc Describe(std::uint32_t width, std::uint32_t height, std::uint32_t format = DXGI_FORMAT_R8G8B8A8_UNORM)
{
    d3d11::Texture2DDesc desc{};
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.sample = {1, 0};
    return desc;
}

// Factories list the displays of SDL's dummy driver.
class D3D11StandInTest : public ::testing::Test
{
protected:
    // The hint must be set before a test asks for a factory, because the video driver decides
    // which displays are listed. Override priority makes it win over an SDL_VIDEODRIVER
    // environment variable, so the tests also run on a machine without a screen.
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const std::uint32_t level = d3d11::kFeatureLevel11_0;
        // A fatal failure in SetUp keeps the test body from running. That is why the bodies can
        // use the device and the context without checking them for null.
        ASSERT_TRUE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, &level, 1, d3d11::kSdkVersion,
                                        creation_));
    }

    // Hints belong to the whole process, so they are reset here to keep the dummy driver from
    // leaking into other tests in the same binary.
    void TearDown() override { SDL_ResetHints(); }

    // This accessor and the next dereference what SetUp stored, so they are valid only once the
    // device has been created.
    d3d11::Device& Device() { return *creation_.device; }
    d3d11::DeviceContext& Context() { return *creation_.immediateContext; }

    // A texture whose every byte tells its offset.
    std::shared_ptr<d3d11::Texture2D> Numbered(const d3d11::Texture2DDesc& desc)
    {
        // A refused description skips the loop and comes back as null, which leaves the check to
        // the caller.
        std::shared_ptr<d3d11::Texture2D> texture = Device().CreateTexture2D(desc, nullptr);
        // The pattern wraps at 256: offset 0 holds 1, offset 36 holds 253 and offset 37 holds 260
        // - 256 = 4. Since 7 is odd, a value comes back only after 256 bytes. Neighbouring bytes
        // differ, so no four-byte texel is entirely zero and a copied texel cannot pass for an
        // untouched one.
        for (std::uint64_t index = 0; texture != nullptr && index < texture->GetMemorySize(); ++index)
            texture->GetMemory()[index] = static_cast<std::uint8_t>(index * 7 + 1);
        return texture;
    }

    // Filled once by SetUp. Tests that create further devices use a local result, so this one
    // stays at level 11_0.
    d3d11::DeviceCreation creation_;
};
} // namespace

// An adapter goes with driver type unknown, and a null adapter with a real driver type. The
// refused calls come first, while the result is still empty, so the null check after them shows
// that a failure fills nothing in.
TEST_F(D3D11StandInTest, DevicesComeAtTheFirstOfferedLevelAskedForWithTheAdapterOnDriverTypeZero)
{
    const std::uint32_t older[] = {d3d11::kFeatureLevel10_1, d3d11::kFeatureLevel10_0};
    const std::uint32_t all[] = {d3d11::kFeatureLevel11_0, d3d11::kFeatureLevel10_1};
    std::shared_ptr<dxgi::Factory> factory = dxgi::CreateFactory1();
    ASSERT_NE(factory, nullptr);
    std::shared_ptr<dxgi::Adapter> adapter = factory->EnumAdapters1(0);
    ASSERT_NE(adapter, nullptr);
    // There is one adapter, at index 0. The null at index 1 is what ends a caller's enumeration
    // loop.
    EXPECT_EQ(factory->EnumAdapters1(1), nullptr);
    EXPECT_NE(adapter->EnumOutputs(0), nullptr);
    d3d11::DeviceCreation made;
    // An explicit adapter already settles the driver, so naming the hardware type as well is
    // refused. The next call is the mirror case: type unknown with no adapter to take the driver
    // from.
    EXPECT_FALSE(d3d11::CreateDevice(adapter.get(), d3d11::kDriverTypeHardware, 0, all, 2, d3d11::kSdkVersion, made));
    EXPECT_FALSE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeUnknown, 0, all, 2, d3d11::kSdkVersion, made));
    // The adapter and driver type are a valid pair here, so only the SDK version can be the reason
    // for the refusal.
    EXPECT_FALSE(d3d11::CreateDevice(adapter.get(), d3d11::kDriverTypeUnknown, 0, all, 2, 6, made));
    // A list without a single level the device knows has nothing to pick from, so creation fails
    // and does not fall back to a default level.
    const std::uint32_t unknown[] = {0x9300};
    EXPECT_FALSE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, unknown, 1, d3d11::kSdkVersion, made));
    EXPECT_EQ(made.device, nullptr);
    ASSERT_TRUE(d3d11::CreateDevice(adapter.get(), d3d11::kDriverTypeUnknown, 0, all, 2, d3d11::kSdkVersion, made));
    EXPECT_EQ(made.featureLevel, d3d11::kFeatureLevel11_0);
    EXPECT_EQ(made.device->GetFeatureLevel(), d3d11::kFeatureLevel11_0);
    EXPECT_EQ(made.immediateContext, made.device->GetImmediateContext());
    // Both levels in this list are below what the device offers, and the first entry wins: 10_1,
    // not 10_0. The same result object is filled a second time, replacing the device from the call
    // before.
    ASSERT_TRUE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, older, 2, d3d11::kSdkVersion, made));
    EXPECT_EQ(made.featureLevel, d3d11::kFeatureLevel10_1);

    // Hardware of an older level answers with the first level it has.
    d3d11::OfferFeatureLevelsUpTo(d3d11::kFeatureLevel10_0);
    // With the offer capped at 10_0, the first entry, 10_1, is passed over and the second one is
    // taken.
    ASSERT_TRUE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, older, 2, d3d11::kSdkVersion, made));
    EXPECT_EQ(made.featureLevel, d3d11::kFeatureLevel10_0);
    // This list holds 11_0 and 10_1, both above the cap of 10_0, so no entry fits.
    EXPECT_FALSE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, all, 2, d3d11::kSdkVersion, made));
    // The cap outlives this test's device. Left at 10_0 it would make SetUp fail in later tests,
    // which ask for 11_0 alone.
    d3d11::OfferFeatureLevelsUpTo(d3d11::kFeatureLevel11_0);
}

// Target views see a texture through the dimension of its shape: the
// multisampled ones a multisampled texture at mip 0, the plain ones one
// slice, and depth no volume.
TEST_F(D3D11StandInTest, TargetViewDimensionsMustSuitTheTexture)
{
    // Builds a one-mip 8x8 texture that varies only in what decides the view dimension: samples,
    // slices, binding and format. The cast to the base type keeps a null pointer null, so the
    // assertion after the four calls still catches a refused texture.
    const auto texture = [this](std::uint32_t samples, std::uint32_t arraySize, std::uint32_t bind, std::uint32_t format) {
        d3d11::Texture2DDesc desc{};
        desc.width = 8;
        desc.height = 8;
        desc.mipLevels = 1;
        desc.arraySize = arraySize;
        desc.format = format;
        desc.sample = {samples, 0};
        desc.usage = d3d11::kUsageDefault;
        desc.bindFlags = bind;
        return std::static_pointer_cast<d3d11::Resource>(Device().CreateTexture2D(desc, nullptr));
    };
    const std::shared_ptr<d3d11::Resource> plain = texture(1, 1, d3d11::kBindRenderTarget, DXGI_FORMAT_R8G8B8A8_UNORM);
    const std::shared_ptr<d3d11::Resource> multi = texture(4, 1, d3d11::kBindRenderTarget, DXGI_FORMAT_R8G8B8A8_UNORM);
    const std::shared_ptr<d3d11::Resource> layers = texture(4, 2, d3d11::kBindRenderTarget, DXGI_FORMAT_R8G8B8A8_UNORM);
    const std::shared_ptr<d3d11::Resource> depth = texture(4, 1, d3d11::kBindDepthStencil, DXGI_FORMAT_D32_FLOAT);
    ASSERT_TRUE(plain && multi && layers && depth);
    // One view request and whether it should succeed. The text is printed on failure, since the
    // descriptions themselves are only numbers.
    struct Case
    {
        const char* what;
        std::shared_ptr<d3d11::Resource> resource;
        d3d11::TargetViewDesc desc;
        bool made;
    };
    const std::uint32_t rgba = DXGI_FORMAT_R8G8B8A8_UNORM;
    // Each texture is tried with its own dimension and with ones that do not suit it. The
    // two-slice texture shows why the array dimension exists: slice 1 can be reached through
    // 2DMSArray, while plain 2DMS has no way to name a slice and is refused.
    const Case colours[] = {
        {"plain as 2D", plain, {rgba, d3d11::kRtvDimensionTexture2D, 0, 0, 1}, true},
        {"plain as 2DMS", plain, {rgba, d3d11::kRtvDimensionTexture2DMS, 0, 0, 1}, false},
        {"multisampled as 2DMS", multi, {rgba, d3d11::kRtvDimensionTexture2DMS, 0, 0, 1}, true},
        {"multisampled as 2D", multi, {rgba, d3d11::kRtvDimensionTexture2D, 0, 0, 1}, false},
        {"multisampled as 3D", multi, {rgba, d3d11::kRtvDimensionTexture3D, 0, 0, 1}, false},
        {"second layer as 2DMS array", layers, {rgba, d3d11::kRtvDimensionTexture2DMSArray, 0, 1, 1}, true},
        {"second layer as 2DMS", layers, {rgba, d3d11::kRtvDimensionTexture2DMS, 0, 1, 1}, false},
        {"unknown dimension", plain, {rgba, 0, 0, 0, 1}, false},
    };
    for (const Case& c : colours)
    {
        const std::shared_ptr<d3d11::RenderTargetView> view = Device().CreateRenderTargetView(c.resource, c.desc);
        EXPECT_EQ(view != nullptr, c.made) << c.what;
        // Only a view that was made can be asked for its dimension. It must report the one
        // requested, not one worked out again from the texture.
        if (view != nullptr)
            EXPECT_EQ(view->GetDimension(), c.desc.viewDimension) << c.what;
    }
    const std::uint32_t d32 = DXGI_FORMAT_D32_FLOAT;
    // The depth texture has 4 samples, so the rule is the same as for colour: the multisampled
    // dimension is accepted and the plain one on the next line is refused.
    EXPECT_NE(Device().CreateDepthStencilView(depth, {d32, d3d11::kDsvDimensionTexture2DMS, 0, 0, 1}), nullptr);
    EXPECT_EQ(Device().CreateDepthStencilView(depth, {d32, d3d11::kDsvDimensionTexture2D, 0, 0, 1}), nullptr);
    // The whole-resource view takes the dimension of the shape.
    EXPECT_EQ(Device().CreateRenderTargetView(layers)->GetDimension(), d3d11::kRtvDimensionTexture2DMSArray);
    EXPECT_EQ(Device().CreateRenderTargetView(plain)->GetDimension(), d3d11::kRtvDimensionTexture2D);
}

TEST_F(D3D11StandInTest, TextureDescriptionsAreCheckedBeforeMemoryIsTaken)
{
    // Takes the description by value, so the change lands on a copy and each entry below starts
    // from an unspoiled base.
    auto with = [](d3d11::Texture2DDesc desc, auto change) {
        change(desc);
        return desc;
    };
    // Each entry is refused for its own reason. For instance, 8x8 has the mips 8, 4, 2 and 1, so a
    // chain of 5 is one too long. Dynamic usage lacks CPU write access, default usage must not ask
    // for CPU access, 3 is not a sample count on offer, and block-compressed formats cannot be
    // render targets.
    const d3d11::Texture2DDesc refused[] = {
        Describe(0, 4),
        Describe(d3d11::kMaxTextureDimension + 1, 4),
        Describe(4, 4, DXGI_FORMAT_UNKNOWN),
        Describe(4, 4, 85),
        with(Describe(8, 8), [](auto& d) { d.mipLevels = 5; }),
        with(Describe(8, 8), [](auto& d) { d.arraySize = 0; }),
        with(Describe(8, 8),
             [](auto& d) {
                 // Staging textures serve only copies and maps, so they cannot be bound to the
                 // pipeline. CPU read access is given here to leave the bind flag as the only
                 // thing wrong.
                 d.usage = d3d11::kUsageStaging;
                 d.bindFlags = d3d11::kBindRenderTarget;
                 d.cpuAccessFlags = d3d11::kCpuAccessRead;
             }),
        with(Describe(8, 8), [](auto& d) { d.usage = d3d11::kUsageDynamic; }),
        with(Describe(8, 8), [](auto& d) { d.usage = d3d11::kUsageImmutable; }),
        with(Describe(8, 8), [](auto& d) { d.cpuAccessFlags = d3d11::kCpuAccessRead; }),
        with(Describe(8, 8),
             [](auto& d) {
                 // A multisampled texture has exactly one mip, so 4 samples together with 2 mips
                 // is refused.
                 d.sample = {4, 0};
                 d.mipLevels = 2;
             }),
        with(Describe(8, 8), [](auto& d) { d.sample = {3, 0}; }),
        with(Describe(8, 8, DXGI_FORMAT_BC1_UNORM), [](auto& d) { d.bindFlags = d3d11::kBindRenderTarget; }),
    };
    // No initial data is passed, and that is what makes the immutable entry fail: nothing could
    // fill such a texture later.
    for (const d3d11::Texture2DDesc& desc : refused)
        EXPECT_EQ(Device().CreateTexture2D(desc, nullptr), nullptr) << desc.width << "x" << desc.height;

    // A mip count of 0 asks for the full chain. The longer side decides it: 16x4, 8x2, 4x1, 2x1
    // and 1x1 make 5 mips, with the short side held at 1. Valid subresource indices are therefore
    // 0 to 4.
    std::shared_ptr<d3d11::Texture2D> chain =
        Device().CreateTexture2D(with(Describe(16, 4), [](auto& d) { d.mipLevels = 0; }), nullptr);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetDesc().mipLevels, 5u);
    EXPECT_EQ(chain->GetSubresource(4)->width, 1u);
    EXPECT_EQ(chain->GetSubresource(5), nullptr);
    // Block-compressed rows count whole 4x4 blocks.
    std::shared_ptr<d3d11::Texture2D> blocks = Device().CreateTexture2D(Describe(10, 10, DXGI_FORMAT_BC1_UNORM), nullptr);
    ASSERT_NE(blocks, nullptr);
    // A BC1 block covers 4x4 texels in 8 bytes. Ten texels need 3 blocks, the last one partly
    // used, so a row takes 3 * 8 = 24 bytes and 3 rows take 72.
    EXPECT_EQ(blocks->GetSubresource(0)->rowPitch, 24u);
    EXPECT_EQ(blocks->GetSubresource(0)->rowCount, 3u);
    EXPECT_EQ(blocks->GetMemorySize(), 72u);
}

// Copies one small region and compares the whole target texel by texel, then runs requests that
// must fail and checks that the target has not changed. The last part repeats the idea with blocks
// in place of texels.
TEST_F(D3D11StandInTest, RegionCopiesTouchOnlyTheRegionAndRefuseWhatReachesPastAnEdge)
{
    std::shared_ptr<d3d11::Texture2D> source = Numbered(Describe(8, 8));
    std::shared_ptr<d3d11::Texture2D> target = Device().CreateTexture2D(Describe(4, 4), nullptr);
    ASSERT_TRUE(source && target);
    // The values are left, top, front, right, bottom and back, with the last three exclusive. This
    // box is 3 texels wide and 2 high. Placed at (1, 1) it covers x 1 to 3 and y 1 to 2 of the 4x4
    // target.
    const d3d11::Box box{2, 3, 0, 5, 5, 1};
    ASSERT_TRUE(Context().CopySubresourceRegion(*target, 0, 1, 1, 0, *source, 0, &box));
    for (std::uint32_t y = 0; y < 4; ++y)
    {
        for (std::uint32_t x = 0; x < 4; ++x)
        {
            // The region reaches the target's right edge, so the loop bound already limits x. Only
            // y needs an upper limit here.
            const bool inside = x >= 1 && y >= 1 && y < 3;
            // The target was created without data and starts zeroed, so 0 is what a texel outside
            // the region must still hold.
            std::uint32_t expected = 0;
            // The offsets undo the move from (2, 3) to (1, 1). Target texel (1, 1) comes from
            // source byte (1 + 2) * 32 + (1 + 1) * 4 = 104, which is texel (2, 3) at a pitch of 8
            // * 4 = 32 bytes.
            if (inside)
                std::memcpy(&expected, source->GetMemory() + (y + 2) * 32 + (x + 1) * 4, 4);
            std::uint32_t actual = 0;
            std::memcpy(&actual, target->GetMemory() + y * 16 + x * 4, 4);
            EXPECT_EQ(actual, expected) << x << "," << y;
        }
    }

    struct Case
    {
        // The place in the target where the region's top left corner should land.
        std::uint32_t x, y;
        d3d11::Box box;
        std::uint32_t sourceSubresource;
    };
    const Case refused[] = {
        {0, 0, {0, 0, 0, 9, 1, 1}, 0},              // past the source's right edge
        {0, 0, {0, 0, 0, 1, 1, 2}, 0},              // past its last slice
        {2, 0, {0, 0, 0, 3, 1, 1}, 0},              // past the target's right edge
        {0xFFFFFFF0u, 0, {0, 0, 0, 32, 1, 1}, 0},   // an end that wraps in 32 bits
        {0, 0, {3, 0, 0, 3, 1, 1}, 0},              // empty
        {0, 0, {0, 0, 0, 1, 1, 1}, 1},              // no such subresource
    };
    // By now the target holds the region copied above, so this snapshot would also reveal a
    // refused call that cleared the memory.
    std::vector<std::uint8_t> before(target->GetMemory(), target->GetMemory() + target->GetMemorySize());
    for (const Case& test : refused)
        EXPECT_FALSE(Context().CopySubresourceRegion(*target, 0, test.x, test.y, 0, *source, test.sourceSubresource,
                                                     &test.box))
            << test.x << " " << test.box.right;
    // A request has to be checked in full before the first byte is written. A copy that stopped at
    // the edge would leave part of a row behind and fail here.
    EXPECT_EQ(std::vector<std::uint8_t>(target->GetMemory(), target->GetMemory() + target->GetMemorySize()), before);

    std::shared_ptr<d3d11::Texture2D> floats = Device().CreateTexture2D(Describe(4, 4, DXGI_FORMAT_R32G32B32A32_FLOAT), nullptr);
    // Texels of 16 bytes and of 4 bytes cannot be copied into each other, because a copy moves
    // bytes and does not convert formats.
    EXPECT_FALSE(Context().CopySubresourceRegion(*floats, 0, 0, 0, 0, *source, 0, nullptr));
    // CopyResource takes no box, so both textures must have the same size. Here that is 4x4
    // against 8x8.
    EXPECT_FALSE(Context().CopyResource(*target, *source));

    // Block-compressed regions start on block edges.
    std::shared_ptr<d3d11::Texture2D> blocks = Numbered(Describe(10, 10, DXGI_FORMAT_BC1_UNORM));
    std::shared_ptr<d3d11::Texture2D> blockTarget = Device().CreateTexture2D(Describe(8, 8, DXGI_FORMAT_BC1_UNORM), nullptr);
    // Left 8 and top 4 are multiples of 4. Right is 10, which is not, but it is the edge of the
    // 10x10 texture, where a partly used block may end.
    const d3d11::Box aligned{8, 4, 0, 10, 8, 1};
    // Starts at texel 2, in the middle of a block. A block is the smallest unit that can be
    // copied.
    const d3d11::Box misaligned{2, 0, 0, 6, 4, 1};
    EXPECT_TRUE(Context().CopySubresourceRegion(*blockTarget, 0, 4, 0, 0, *blocks, 0, &aligned));
    // The box names block column 2 in block row 1, at byte 1 * 24 + 2 * 8 = 40 of the source.
    // Target x 4 is block column 1 of row 0, at byte 8. One block of 8 bytes is compared.
    EXPECT_EQ(std::memcmp(blockTarget->GetMemory() + 8, blocks->GetMemory() + 24 + 16, 8), 0);
    EXPECT_FALSE(Context().CopySubresourceRegion(*blockTarget, 0, 0, 0, 0, *blocks, 0, &misaligned));
}

// A map must agree with both the CPU access flags and the usage, and a subresource that is already
// open cannot be opened again until Unmap.
TEST_F(D3D11StandInTest, MapsFollowTheCpuAccessAndUsageAndOpenOnceAtATime)
{
    d3d11::Texture2DDesc stagingDesc = Describe(4, 2);
    stagingDesc.usage = d3d11::kUsageStaging;
    stagingDesc.cpuAccessFlags = d3d11::kCpuAccessRead;
    std::shared_ptr<d3d11::Texture2D> staging = Device().CreateTexture2D(stagingDesc, nullptr);
    std::shared_ptr<d3d11::Texture2D> plain = Device().CreateTexture2D(Describe(4, 2), nullptr);
    ASSERT_TRUE(staging && plain);
    d3d11::MappedSubresource mapped{};
    // This texture was described without CPU access, so it cannot be mapped for reading.
    EXPECT_FALSE(Context().Map(*plain, 0, d3d11::kMapRead, 0, &mapped));
    // The staging texture allows reading only. A plain write is refused for the missing access
    // flag, and the discard on the next line belongs to dynamic resources.
    EXPECT_FALSE(Context().Map(*staging, 0, d3d11::kMapWrite, 0, &mapped));
    EXPECT_FALSE(Context().Map(*staging, 0, d3d11::kMapWriteDiscard, 0, &mapped));
    // One mip and one slice give a single subresource, index 0.
    EXPECT_FALSE(Context().Map(*staging, 1, d3d11::kMapRead, 0, &mapped));
    ASSERT_TRUE(Context().Map(*staging, 0, d3d11::kMapRead, 0, &mapped));
    // The mapped pointer is the texture's own memory, not a copy of it. A row is 4 texels of 4
    // bytes, so the pitch is 16.
    EXPECT_EQ(mapped.data, staging->GetMemory());
    EXPECT_EQ(mapped.rowPitch, 16u);
    // The first map is still open. Once it is closed below, the same request succeeds again.
    EXPECT_FALSE(Context().Map(*staging, 0, d3d11::kMapRead, 0, &mapped));
    Context().Unmap(*staging, 0);
    EXPECT_TRUE(Context().Map(*staging, 0, d3d11::kMapRead, 0, &mapped));
    Context().Unmap(*staging, 0);

    d3d11::Texture2DDesc dynamicDesc = Describe(4, 2);
    dynamicDesc.usage = d3d11::kUsageDynamic;
    dynamicDesc.cpuAccessFlags = d3d11::kCpuAccessWrite;
    std::shared_ptr<d3d11::Texture2D> dynamic = Device().CreateTexture2D(dynamicDesc, nullptr);
    ASSERT_NE(dynamic, nullptr);
    // Dynamic textures carry write access only, so reading is refused while the discarding write
    // is accepted.
    EXPECT_FALSE(Context().Map(*dynamic, 0, d3d11::kMapRead, 0, &mapped));
    EXPECT_TRUE(Context().Map(*dynamic, 0, d3d11::kMapWriteDiscard, 0, &mapped));
}

// Builds one valid description, spoils a copy of it in one way at a time, then follows the good
// chain through a clear and a present.
TEST_F(D3D11StandInTest, SwapChainsTakeDisplayFormatsOfAtMost16BuffersAndKeepBufferZeroOverPresents)
{
    std::shared_ptr<dxgi::Factory> factory = dxgi::CreateFactory1();
    dxgi::SwapChainDesc desc;
    desc.bufferDesc.width = 4;
    desc.bufferDesc.height = 2;
    desc.bufferDesc.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.bufferUsage = dxgi::kUsageRenderTargetOutput;
    desc.bufferCount = 2;
    // Works on a copy, so the shared description stays valid for the next case and for the chain
    // that is really created below.
    auto refusedWith = [&](auto change) {
        dxgi::SwapChainDesc changed = desc;
        change(changed);
        return factory->CreateSwapChain(Device(), changed) == nullptr;
    };
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferDesc.width = 0; }));
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferDesc.format = DXGI_FORMAT_BC1_UNORM; }));
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferCount = 0; }));
    // One more than the limit of 16. The zero on the line before tests the lower end of the range.
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferCount = 17; }));
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferUsage = 0; }));

    std::shared_ptr<dxgi::SwapChain> chain = factory->CreateSwapChain(Device(), desc);
    ASSERT_NE(chain, nullptr);
    // The chain was asked for two buffers, yet only buffer 0 is handed out. Callers render to it
    // and do not track which buffer is current.
    EXPECT_EQ(chain->GetBuffer(1), nullptr);
    std::shared_ptr<d3d11::Texture2D> buffer = chain->GetBuffer(0);
    std::shared_ptr<d3d11::RenderTargetView> view = Device().CreateRenderTargetView(buffer);
    ASSERT_NE(view, nullptr);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    ASSERT_TRUE(Context().ClearRenderTargetView(*view, green));
    // The sync interval runs from 0 to 4, so 5 is refused. The count of 1 after the next present
    // shows that the refused one was not counted.
    EXPECT_FALSE(chain->Present(5, 0));
    EXPECT_TRUE(chain->Present(1, 0));
    EXPECT_EQ(chain->GetPresentCount(), 1u);
    // Compares 4 * 2 texels of 4 bytes, 32 bytes in all. Presenting brings the picture to the
    // front buffer and leaves buffer 0 as it was, so a caller can go on drawing over the last
    // frame.
    EXPECT_EQ(std::memcmp(chain->GetFrontBuffer().GetMemory(), buffer->GetMemory(), 32), 0);
    // Byte 1 is the green channel of the first texel, and 1.0 is stored as 255. Without this
    // check, two buffers that were both blank would pass the comparison above.
    EXPECT_EQ(buffer->GetMemory()[1], 255);
}

TEST_F(D3D11StandInTest, BuffersVolumesRowsAndCubesAreCheckedLikeDirect3D)
{
    // The arguments follow the field order of the description. Misc flags and stride default to 0
    // because only raw and structured buffers need them.
    auto buffer = [](std::uint32_t size, std::uint32_t usage, std::uint32_t bind, std::uint32_t cpu,
                     std::uint32_t misc = 0, std::uint32_t stride = 0) {
        return d3d11::BufferDesc{size, usage, bind, cpu, misc, stride};
    };
    const std::uint32_t vertex = d3d11::kBindVertexBuffer;
    const std::uint32_t views = d3d11::kBindShaderResource | d3d11::kBindUnorderedAccess;
    // The ragged cases fail on division: 60 bytes hold 3.75 structures of 16, and 62 bytes are not
    // a whole number of 4-byte words. A structured buffer cannot also be a vertex buffer, whereas
    // one that allows raw views can. A dynamic buffer must be writable by the CPU and cannot take
    // unordered access.
    const struct
    {
        const char* name;
        d3d11::BufferDesc desc;
        bool made;
    } buffers[] = {
        {"vertex", buffer(64, d3d11::kUsageDefault, vertex, 0), true},
        {"empty", buffer(0, d3d11::kUsageDefault, vertex, 0), false},
        {"dynamic", buffer(64, d3d11::kUsageDynamic, vertex, d3d11::kCpuAccessWrite), true},
        {"dynamic read", buffer(64, d3d11::kUsageDynamic, vertex, d3d11::kCpuAccessRead), false},
        {"dynamic unordered", buffer(64, d3d11::kUsageDynamic, views, d3d11::kCpuAccessWrite), false},
        {"staging bound", buffer(64, d3d11::kUsageStaging, vertex, d3d11::kCpuAccessRead), false},
        {"structured", buffer(64, d3d11::kUsageDefault, views, 0, d3d11::kMiscBufferStructured, 16), true},
        {"structured stride 0", buffer(64, d3d11::kUsageDefault, views, 0, d3d11::kMiscBufferStructured, 0), false},
        {"structured ragged", buffer(60, d3d11::kUsageDefault, views, 0, d3d11::kMiscBufferStructured, 16), false},
        {"structured vertex", buffer(64, d3d11::kUsageDefault, vertex | views, 0, d3d11::kMiscBufferStructured, 16),
         false},
        {"raw vertex", buffer(64, d3d11::kUsageDefault, vertex | views, 0, d3d11::kMiscBufferAllowRawViews), true},
        {"raw ragged", buffer(62, d3d11::kUsageDefault, views, 0, d3d11::kMiscBufferAllowRawViews), false},
        {"immutable without data", buffer(64, d3d11::kUsageImmutable, vertex, 0), false},
    };
    // No case passes initial data, so the immutable one fails for that reason alone. The same
    // description succeeds below once it has data.
    for (const auto& test : buffers)
        EXPECT_EQ(Device().CreateBuffer(test.desc, nullptr) != nullptr, test.made) << test.name;
    const std::vector<std::uint8_t> bytes(64, 7);
    // Both pitches are 0 because a buffer has neither rows nor slices. Its length comes from the
    // description.
    const d3d11::SubresourceData data{bytes.data(), 0, 0};
    std::shared_ptr<d3d11::Buffer> immutable =
        Device().CreateBuffer(buffer(64, d3d11::kUsageImmutable, vertex, 0), &data);
    ASSERT_NE(immutable, nullptr);
    // Initial data is every byte of the buffer; a buffer without it starts zeroed.
    EXPECT_EQ(std::vector<std::uint8_t>(immutable->GetMemory(), immutable->GetMemory() + 64), bytes);
    std::shared_ptr<d3d11::Buffer> empty = Device().CreateBuffer(buffer(64, d3d11::kUsageDefault, vertex, 0), nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(empty->GetMemory(), empty->GetMemory() + 64), std::vector<std::uint8_t>(64, 0));

    d3d11::Texture1DDesc row{16, 0, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 0, d3d11::kBindShaderResource, 0, 0};
    std::shared_ptr<d3d11::Texture1D> rowTexture = Device().CreateTexture1D(row, nullptr);
    ASSERT_NE(rowTexture, nullptr);
    // The mip count was given as 0, so 16 texels yield the full chain of 16, 8, 4, 2 and 1.
    EXPECT_EQ(rowTexture->GetMipLevels(), 5u);
    // Compressed blocks span 4 rows, which a one-dimensional texture does not have.
    row.format = DXGI_FORMAT_BC1_UNORM;
    EXPECT_EQ(Device().CreateTexture1D(row, nullptr), nullptr);

    d3d11::Texture3DDesc volume{8, 4, 16, 0, DXGI_FORMAT_R8G8B8A8_UNORM, 0, d3d11::kBindShaderResource, 0, 0};
    std::shared_ptr<d3d11::Texture3D> volumeTexture = Device().CreateTexture3D(volume, nullptr);
    ASSERT_NE(volumeTexture, nullptr);
    // The deepest axis sets the chain; each mip keeps its own slices.
    EXPECT_EQ(volumeTexture->GetMipLevels(), 5u);
    EXPECT_EQ(volumeTexture->GetSubresource(1)->depth, 8u);
    // Mip 1 of the 8x4x16 volume is 4x2x8. One slice is 4 texels of 4 bytes times 2 rows, 32
    // bytes, and there are 8 such slices.
    EXPECT_EQ(volumeTexture->GetSubresource(1)->depthPitch, 4u * 4 * 2);
    volume.depth = d3d11::kMaxTexture3DDimension + 1;
    EXPECT_EQ(Device().CreateTexture3D(volume, nullptr), nullptr);

    // A valid cube is square and has six slices, one for each face. The variants below copy this
    // description and break one condition each.
    d3d11::Texture2DDesc cube = Describe(8, 8);
    cube.arraySize = 6;
    cube.miscFlags = d3d11::kMiscTextureCube;
    EXPECT_NE(Device().CreateTexture2D(cube, nullptr), nullptr);
    d3d11::Texture2DDesc oblong = cube;
    oblong.height = 4;
    d3d11::Texture2DDesc fiveFaces = cube;
    fiveFaces.arraySize = 5;
    // A dynamic texture holds a single subresource, and six faces would make six.
    d3d11::Texture2DDesc dynamicCube = cube;
    dynamicCube.usage = d3d11::kUsageDynamic;
    dynamicCube.cpuAccessFlags = d3d11::kCpuAccessWrite;
    // Generating mips reads one mip and renders to the next, so it needs both the shader resource
    // and the render target binding. This description has neither.
    d3d11::Texture2DDesc mipsUnbound = Describe(8, 8);
    mipsUnbound.miscFlags = d3d11::kMiscGenerateMips;
    for (const d3d11::Texture2DDesc& refused : {oblong, fiveFaces, dynamicCube, mipsUnbound})
        EXPECT_EQ(Device().CreateTexture2D(refused, nullptr), nullptr);
}

// Writes a 2x2 box into the middle of a texture and looks at texels inside and outside it. Then it
// tries boxes that must leave the memory unchanged, and ends with the rules for buffers and
// dynamic textures.
TEST_F(D3D11StandInTest, UpdatesWriteOnlyTheirBoxAndRefuseBoxesPastTheSubresource)
{
    d3d11::Texture2DDesc desc = Describe(4, 4);
    desc.mipLevels = 2;
    std::shared_ptr<d3d11::Texture2D> texture = Device().CreateTexture2D(desc, nullptr);
    ASSERT_NE(texture, nullptr);
    const std::uint32_t source[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    // Columns 1 to 2 and rows 2 to 3, four texels in all. The source is packed, so its row pitch
    // is 2 * 4 = 8 bytes: source[0] lands at (1, 2) and source[3] at (2, 3).
    const d3d11::Box box{1, 2, 0, 3, 4, 1};
    ASSERT_TRUE(Context().UpdateSubresource(*texture, 0, &box, source, 8, 0));
    // Reads from mip 0, which lies at the start of the memory with a pitch of 4 * 4 = 16 bytes.
    const auto texel = [&](std::uint32_t x, std::uint32_t y) {
        std::uint32_t value = 0;
        std::memcpy(&value, texture->GetMemory() + y * 16 + x * 4, 4);
        return value;
    };
    EXPECT_EQ(texel(1, 2), 0x11111111u);
    EXPECT_EQ(texel(2, 3), 0x44444444u);
    EXPECT_EQ(texel(0, 2), 0u);
    EXPECT_EQ(texel(3, 3), 0u);

    const std::vector<std::uint8_t> before(texture->GetMemory(), texture->GetMemory() + texture->GetMemorySize());
    // The second case guards against unsigned subtraction: 1 - 0xFFFFFFFF is 2 in 32 bits, a width
    // that would seem to fit. In the third, a row of 2 texels needs 8 bytes, so a pitch of 4 is
    // too small. In the last, two mips give only the indices 0 and 1.
    const struct
    {
        std::uint32_t subresource;
        d3d11::Box box;
        std::uint32_t rowPitch;
    } refused[] = {
        {1, {0, 0, 0, 3, 1, 1}, 16},          // past mip 1's 2 texels
        {0, {0xFFFFFFFFu, 0, 0, 1, 1, 1}, 16}, // left after right
        {0, {0, 0, 0, 2, 2, 1}, 4},           // rows overlapping in the source
        {2, {0, 0, 0, 1, 1, 1}, 16},          // no such subresource
    };
    for (const auto& test : refused)
        EXPECT_FALSE(Context().UpdateSubresource(*texture, test.subresource, &test.box, source, test.rowPitch, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(texture->GetMemory(), texture->GetMemory() + texture->GetMemorySize()), before);

    std::shared_ptr<d3d11::Buffer> buffer = Device().CreateBuffer(
        {16, d3d11::kUsageDefault, d3d11::kBindVertexBuffer, 0, 0, 0}, nullptr);
    ASSERT_NE(buffer, nullptr);
    // For a buffer the box counts bytes along x. This one covers the last four of the 16 bytes,
    // and the one below reaches a single byte too far.
    const d3d11::Box bytes{12, 0, 0, 16, 1, 1};
    const d3d11::Box past{12, 0, 0, 17, 1, 1};
    // A row pitch of 0 is accepted here because a buffer update has only one row.
    EXPECT_TRUE(Context().UpdateSubresource(*buffer, 0, &bytes, source, 0, 0));
    EXPECT_EQ(buffer->GetMemory()[12], 0x11);
    EXPECT_FALSE(Context().UpdateSubresource(*buffer, 0, &past, source, 0, 0));
    d3d11::Texture2DDesc dynamicDesc = Describe(4, 4);
    dynamicDesc.usage = d3d11::kUsageDynamic;
    dynamicDesc.cpuAccessFlags = d3d11::kCpuAccessWrite;
    // A null box means the whole subresource. Dynamic textures are written through Map, so the
    // update is refused although its size and pitch fit.
    EXPECT_FALSE(Context().UpdateSubresource(*Device().CreateTexture2D(dynamicDesc, nullptr), 0, nullptr, source, 16, 0));
}

// Accepts one view of part of a mip chain and one of a cube, then changes format, mip range or
// dimension until the view no longer suits its texture.
TEST_F(D3D11StandInTest, ShaderResourceViewsFitTheirResourcesShapeFormatAndMips)
{
    // A typeless texture leaves the reading of its bits to the view. The view must then name a
    // typed format of the same family.
    d3d11::Texture2DDesc plain = Describe(8, 8, DXGI_FORMAT_R8G8B8A8_TYPELESS);
    plain.mipLevels = 4;
    plain.bindFlags = d3d11::kBindShaderResource;
    std::shared_ptr<d3d11::Texture2D> texture = Device().CreateTexture2D(plain, nullptr);
    d3d11::Texture2DDesc cubeDesc = Describe(4, 4);
    cubeDesc.arraySize = 6;
    cubeDesc.miscFlags = d3d11::kMiscTextureCube;
    cubeDesc.bindFlags = d3d11::kBindShaderResource;
    std::shared_ptr<d3d11::Texture2D> cube = Device().CreateTexture2D(cubeDesc, nullptr);
    ASSERT_TRUE(texture && cube);
    auto view = [](std::uint32_t format, std::uint32_t dimension, std::uint32_t first, std::uint32_t count) {
        return d3d11::ShaderResourceViewDesc{format, dimension, first, count};
    };
    // A mip count of ~0u means the rest of the chain. Starting at mip 1 of 4 that leaves 3, and
    // the view's description holds the resolved number, not the marker.
    std::shared_ptr<d3d11::ShaderResourceView> rest = Device().CreateShaderResourceView(
        texture, view(DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, d3d11::kSrvDimensionTexture2D, 1, ~0u));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetDesc().mipLevels, 3u);
    std::shared_ptr<d3d11::ShaderResourceView> faces = Device().CreateShaderResourceView(
        cube, view(DXGI_FORMAT_R8G8B8A8_UNORM, d3d11::kSrvDimensionTextureCube, 0, 1));
    ASSERT_NE(faces, nullptr);
    // The view covers the cube's six faces, although the request names only a mip range.
    EXPECT_EQ(faces->GetArraySize(), 6u);

    // The texture may be typeless but the view may not, since a shader could not interpret the
    // bits.
    EXPECT_EQ(Device().CreateShaderResourceView(texture, view(DXGI_FORMAT_R8G8B8A8_TYPELESS,
                                                              d3d11::kSrvDimensionTexture2D, 0, 1)),
              nullptr);
    // R16G16 also takes 4 bytes a texel, but it belongs to another format family. Equal size is
    // not enough.
    EXPECT_EQ(Device().CreateShaderResourceView(texture, view(DXGI_FORMAT_R16G16_UNORM,
                                                              d3d11::kSrvDimensionTexture2D, 0, 1)),
              nullptr);
    // Mips 3 and 4 are asked for, and the chain ends at 3. An explicit count that is too large is
    // refused, not shortened.
    EXPECT_EQ(Device().CreateShaderResourceView(texture, view(DXGI_FORMAT_R8G8B8A8_UNORM,
                                                              d3d11::kSrvDimensionTexture2D, 3, 2)),
              nullptr);
    // One slice cannot serve as a cube. The next check is the reverse: the six-slice cube does not
    // fit the plain 2D dimension.
    EXPECT_EQ(Device().CreateShaderResourceView(texture, view(DXGI_FORMAT_R8G8B8A8_UNORM,
                                                              d3d11::kSrvDimensionTextureCube, 0, 1)),
              nullptr);
    EXPECT_EQ(Device().CreateShaderResourceView(cube, view(DXGI_FORMAT_R8G8B8A8_UNORM,
                                                           d3d11::kSrvDimensionTexture2D, 0, 1)),
              nullptr);
    // Size and format fit here. What is missing is the shader resource bind flag.
    std::shared_ptr<d3d11::Texture2D> unbound = Device().CreateTexture2D(Describe(4, 4), nullptr);
    EXPECT_EQ(Device().CreateShaderResourceView(unbound, view(DXGI_FORMAT_R8G8B8A8_UNORM,
                                                              d3d11::kSrvDimensionTexture2D, 0, 1)),
              nullptr);
}

// Runs each description through both kinds of view, because reading and unordered access share the
// range and format rules but need different bind flags.
TEST_F(D3D11StandInTest, BufferViewsFitTheBuffersKindAndLength)
{
    constexpr std::uint32_t kBoth = d3d11::kBindShaderResource | d3d11::kBindUnorderedAccess;
    const std::shared_ptr<d3d11::Buffer> raw =
        Device().CreateBuffer({64, d3d11::kUsageDefault, kBoth, 0, d3d11::kMiscBufferAllowRawViews, 0}, nullptr);
    // 96 bytes at a stride of 12 make 8 structures, the length that the range cases below are
    // measured against.
    const std::shared_ptr<d3d11::Buffer> structured =
        Device().CreateBuffer({96, d3d11::kUsageDefault, kBoth, 0, d3d11::kMiscBufferStructured, 12}, nullptr);
    const std::shared_ptr<d3d11::Buffer> readOnly = Device().CreateBuffer(
        {96, d3d11::kUsageDefault, d3d11::kBindShaderResource, 0, d3d11::kMiscBufferStructured, 12}, nullptr);
    ASSERT_TRUE(raw && structured && readOnly);
    // The fields are format, first element, element count and flags. Raw views count 4-byte words,
    // so 16 words cover exactly the 64 bytes of the raw buffer.
    const d3d11::BufferViewDesc words{DXGI_FORMAT_R32_TYPELESS, 0, 16, d3d11::kBufferViewRaw};
    struct Case
    {
        const char* name;
        std::shared_ptr<d3d11::Buffer> buffer;
        d3d11::BufferViewDesc desc;
        bool read;
        bool readWrite;
    };
    // The range check is first plus count. Raw words 1 + 16 = 17 exceed 16. Typed elements of 16
    // bytes reach (2 + 2) * 16 = 64 and just fit. Structures 2 + 6 = 8 fit, and 2 + 7 = 9 do not.
    // Structured views leave the format at 0, since the stride already fixes the layout.
    const Case cases[] = {
        {"raw words", raw, words, true, true},
        {"raw words past the end", raw, {DXGI_FORMAT_R32_TYPELESS, 1, 16, d3d11::kBufferViewRaw}, false, false},
        {"raw words of a structured buffer", structured, words, false, false},
        {"typed elements", raw, {DXGI_FORMAT_R32G32B32A32_FLOAT, 2, 2, 0}, true, true},
        {"structures", structured, {0, 2, 6, 0}, true, true},
        {"structures past the end", structured, {0, 2, 7, 0}, false, false},
        {"typed structures", structured, {DXGI_FORMAT_R32_FLOAT, 0, 1, 0}, false, false},
        {"no elements", structured, {0, 0, 0, 0}, false, false},
        {"read-only buffer", readOnly, {0, 0, 8, 0}, true, false},
    };
    for (const Case& test : cases)
    {
        // Adds the case name to failures, so one of the two checks failing can be traced to its
        // row.
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Device().CreateShaderResourceView(test.buffer, test.desc) != nullptr, test.read);
        EXPECT_EQ(Device().CreateUnorderedAccessView(test.buffer, test.desc) != nullptr, test.readWrite);
    }
}

// Tests that an unordered access view matches the dimension, the typed format, the bind flag and
// the slice range. For a volume, that range counts depth slices of the chosen mip.
TEST_F(D3D11StandInTest, UnorderedAccessViewsOfTexturesFitTheirShapeAndSlices)
{
    d3d11::Texture2DDesc flatDesc = Describe(8, 8, DXGI_FORMAT_R8G8B8A8_TYPELESS);
    flatDesc.bindFlags = d3d11::kBindUnorderedAccess;
    d3d11::Texture2DDesc arrayDesc = flatDesc;
    arrayDesc.arraySize = 6;
    // A 4x4x4 volume with two mips. Mip 1 is 2x2x2, so it has 2 depth slices, not 4.
    const d3d11::Texture3DDesc volumeDesc{4, 4, 4, 2, DXGI_FORMAT_R8G8B8A8_UNORM, d3d11::kUsageDefault,
                                          d3d11::kBindUnorderedAccess, 0, 0};
    const std::shared_ptr<d3d11::Resource> flat = Device().CreateTexture2D(flatDesc, nullptr);
    const std::shared_ptr<d3d11::Resource> slices = Device().CreateTexture2D(arrayDesc, nullptr);
    const std::shared_ptr<d3d11::Resource> volume = Device().CreateTexture3D(volumeDesc, nullptr);
    const std::shared_ptr<d3d11::Resource> unbound = Device().CreateTexture2D(Describe(8, 8), nullptr);
    ASSERT_TRUE(flat && slices && volume && unbound);
    constexpr std::uint32_t kRgba = DXGI_FORMAT_R8G8B8A8_UNORM;
    struct Case
    {
        const char* name;
        std::shared_ptr<d3d11::Resource> texture;
        d3d11::UnorderedAccessViewDesc desc;
        bool made;
    };
    // After format and dimension come mip, first slice and slice count. On the six-slice array 2 +
    // 4 = 6 fits and 2 + 5 = 7 does not. On the volume's mip 1, 0 + 2 fits the depth of 2 and 1 +
    // 2 = 3 does not. A texture with one slice is not accepted through the array dimension.
    const Case cases[] = {
        {"2D", flat, {kRgba, d3d11::kUavDimensionTexture2D, 0, 0, 1}, true},
        {"2D in its typeless format", flat, {DXGI_FORMAT_R8G8B8A8_TYPELESS, d3d11::kUavDimensionTexture2D, 0, 0, 1},
         false},
        {"2D as an array", flat, {kRgba, d3d11::kUavDimensionTexture2DArray, 0, 0, 1}, false},
        {"array", slices, {kRgba, d3d11::kUavDimensionTexture2DArray, 0, 2, 4}, true},
        {"array past its slices", slices, {kRgba, d3d11::kUavDimensionTexture2DArray, 0, 2, 5}, false},
        {"volume mip 1", volume, {kRgba, d3d11::kUavDimensionTexture3D, 1, 0, 2}, true},
        {"volume past the mip's depth", volume, {kRgba, d3d11::kUavDimensionTexture3D, 1, 1, 2}, false},
        {"volume mip past the chain", volume, {kRgba, d3d11::kUavDimensionTexture3D, 2, 0, 1}, false},
        {"not bound for it", unbound, {kRgba, d3d11::kUavDimensionTexture2D, 0, 0, 1}, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Device().CreateUnorderedAccessView(test.texture, test.desc) != nullptr, test.made);
    }
}

// Nothing is rasterised, so the sample count comes from the viewport or from a number set by the
// test. Latency is counted in GetData calls, which lets the waiting be tested without a clock.
TEST_F(D3D11StandInTest, OcclusionQueriesCountTheViewportWhenDrawnAndAnswerAfterTheirLatency)
{
    // A kind of query that is not supported gives null.
    EXPECT_EQ(Device().CreateQuery({d3d11::kQueryOcclusion + 1, 0}), nullptr);
    std::shared_ptr<d3d11::Query> query = Device().CreateQuery({d3d11::kQueryOcclusion, 0});
    ASSERT_NE(query, nullptr);
    std::uint64_t samples = 99;
    // A query that was not begun and ended has no answer to give. The same holds below while it is
    // still open.
    EXPECT_FALSE(Context().GetData(*query, &samples, 0));

    const d3d11::Viewport viewport{0.0f, 0.0f, 64.0f, 32.0f, 0.0f, 1.0f};
    Context().RSSetViewports(1, &viewport);
    Context().Begin(*query);
    EXPECT_FALSE(Context().GetData(*query, &samples, 0));
    // The query has to be open when the draw comes. The three vertices do not matter: the answer
    // is the full viewport, 64 * 32 = 2048.
    Context().Draw(3, 0);
    Context().End(*query);
    ASSERT_TRUE(Context().GetData(*query, &samples, 0));
    EXPECT_EQ(samples, 64u * 32);

    // Reusing the query starts it afresh. With no draw between Begin and End it answers 0, not the
    // 2048 from before.
    Context().Begin(*query);
    Context().End(*query);
    ASSERT_TRUE(Context().GetData(*query, &samples, 0));
    EXPECT_EQ(samples, 0u);

    // Replaces the viewport area as the count that a drawn query reports.
    Context().SetOcclusionSamples(5);
    // With a latency of 2 the first two reads find no answer and the third succeeds, as the three
    // calls below show.
    Context().SetQueryLatency(2);
    Context().Begin(*query);
    Context().Draw(3, 0);
    Context().End(*query);
    EXPECT_FALSE(Context().GetData(*query, &samples, 0));
    EXPECT_FALSE(Context().GetData(*query, &samples, 0));
    ASSERT_TRUE(Context().GetData(*query, &samples, 0));
    EXPECT_EQ(samples, 5u);
}
