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
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const std::uint32_t level = d3d11::kFeatureLevel11_0;
        ASSERT_TRUE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, &level, 1, d3d11::kSdkVersion,
                                        creation_));
    }

    void TearDown() override { SDL_ResetHints(); }

    d3d11::Device& Device() { return *creation_.device; }
    d3d11::DeviceContext& Context() { return *creation_.immediateContext; }

    // A texture whose every byte tells its offset.
    std::shared_ptr<d3d11::Texture2D> Numbered(const d3d11::Texture2DDesc& desc)
    {
        std::shared_ptr<d3d11::Texture2D> texture = Device().CreateTexture2D(desc, nullptr);
        for (std::uint64_t index = 0; texture != nullptr && index < texture->GetMemorySize(); ++index)
            texture->GetMemory()[index] = static_cast<std::uint8_t>(index * 7 + 1);
        return texture;
    }

    d3d11::DeviceCreation creation_;
};
} // namespace

TEST_F(D3D11StandInTest, DevicesComeOnlyAtFeatureLevel11WithTheAdapterOnDriverTypeZero)
{
    const std::uint32_t levels[] = {d3d11::kFeatureLevel10_1, d3d11::kFeatureLevel10_0};
    const std::uint32_t all[] = {d3d11::kFeatureLevel11_0, d3d11::kFeatureLevel10_1};
    std::shared_ptr<dxgi::Factory> factory = dxgi::CreateFactory1();
    ASSERT_NE(factory, nullptr);
    std::shared_ptr<dxgi::Adapter> adapter = factory->EnumAdapters1(0);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(factory->EnumAdapters1(1), nullptr);
    EXPECT_NE(adapter->EnumOutputs(0), nullptr);
    d3d11::DeviceCreation made;
    EXPECT_FALSE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, levels, 2, d3d11::kSdkVersion, made));
    EXPECT_FALSE(d3d11::CreateDevice(adapter.get(), d3d11::kDriverTypeHardware, 0, all, 2, d3d11::kSdkVersion, made));
    EXPECT_FALSE(d3d11::CreateDevice(nullptr, d3d11::kDriverTypeUnknown, 0, all, 2, d3d11::kSdkVersion, made));
    EXPECT_FALSE(d3d11::CreateDevice(adapter.get(), d3d11::kDriverTypeUnknown, 0, all, 2, 6, made));
    EXPECT_EQ(made.device, nullptr);
    ASSERT_TRUE(d3d11::CreateDevice(adapter.get(), d3d11::kDriverTypeUnknown, 0, all, 2, d3d11::kSdkVersion, made));
    EXPECT_EQ(made.featureLevel, d3d11::kFeatureLevel11_0);
    EXPECT_EQ(made.immediateContext, made.device->GetImmediateContext());
}

TEST_F(D3D11StandInTest, TextureDescriptionsAreCheckedBeforeMemoryIsTaken)
{
    auto with = [](d3d11::Texture2DDesc desc, auto change) {
        change(desc);
        return desc;
    };
    const d3d11::Texture2DDesc refused[] = {
        Describe(0, 4),
        Describe(d3d11::kMaxTextureDimension + 1, 4),
        Describe(4, 4, DXGI_FORMAT_UNKNOWN),
        Describe(4, 4, 85),
        with(Describe(8, 8), [](auto& d) { d.mipLevels = 5; }),
        with(Describe(8, 8), [](auto& d) { d.arraySize = 0; }),
        with(Describe(8, 8),
             [](auto& d) {
                 d.usage = d3d11::kUsageStaging;
                 d.bindFlags = d3d11::kBindRenderTarget;
                 d.cpuAccessFlags = d3d11::kCpuAccessRead;
             }),
        with(Describe(8, 8), [](auto& d) { d.usage = d3d11::kUsageDynamic; }),
        with(Describe(8, 8), [](auto& d) { d.usage = d3d11::kUsageImmutable; }),
        with(Describe(8, 8), [](auto& d) { d.cpuAccessFlags = d3d11::kCpuAccessRead; }),
        with(Describe(8, 8),
             [](auto& d) {
                 d.sample = {4, 0};
                 d.mipLevels = 2;
             }),
        with(Describe(8, 8), [](auto& d) { d.sample = {3, 0}; }),
        with(Describe(8, 8, DXGI_FORMAT_BC1_UNORM), [](auto& d) { d.bindFlags = d3d11::kBindRenderTarget; }),
    };
    for (const d3d11::Texture2DDesc& desc : refused)
        EXPECT_EQ(Device().CreateTexture2D(desc, nullptr), nullptr) << desc.width << "x" << desc.height;

    std::shared_ptr<d3d11::Texture2D> chain =
        Device().CreateTexture2D(with(Describe(16, 4), [](auto& d) { d.mipLevels = 0; }), nullptr);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetDesc().mipLevels, 5u);
    EXPECT_EQ(chain->GetSubresource(4)->width, 1u);
    EXPECT_EQ(chain->GetSubresource(5), nullptr);
    // Block-compressed rows count whole 4x4 blocks.
    std::shared_ptr<d3d11::Texture2D> blocks = Device().CreateTexture2D(Describe(10, 10, DXGI_FORMAT_BC1_UNORM), nullptr);
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->GetSubresource(0)->rowPitch, 24u);
    EXPECT_EQ(blocks->GetSubresource(0)->rowCount, 3u);
    EXPECT_EQ(blocks->GetMemorySize(), 72u);
}

TEST_F(D3D11StandInTest, RegionCopiesTouchOnlyTheRegionAndRefuseWhatReachesPastAnEdge)
{
    std::shared_ptr<d3d11::Texture2D> source = Numbered(Describe(8, 8));
    std::shared_ptr<d3d11::Texture2D> target = Device().CreateTexture2D(Describe(4, 4), nullptr);
    ASSERT_TRUE(source && target);
    const d3d11::Box box{2, 3, 0, 5, 5, 1};
    ASSERT_TRUE(Context().CopySubresourceRegion(*target, 0, 1, 1, 0, *source, 0, &box));
    for (std::uint32_t y = 0; y < 4; ++y)
    {
        for (std::uint32_t x = 0; x < 4; ++x)
        {
            const bool inside = x >= 1 && y >= 1 && y < 3;
            std::uint32_t expected = 0;
            if (inside)
                std::memcpy(&expected, source->GetMemory() + (y + 2) * 32 + (x + 1) * 4, 4);
            std::uint32_t actual = 0;
            std::memcpy(&actual, target->GetMemory() + y * 16 + x * 4, 4);
            EXPECT_EQ(actual, expected) << x << "," << y;
        }
    }

    struct Case
    {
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
    std::vector<std::uint8_t> before(target->GetMemory(), target->GetMemory() + target->GetMemorySize());
    for (const Case& test : refused)
        EXPECT_FALSE(Context().CopySubresourceRegion(*target, 0, test.x, test.y, 0, *source, test.sourceSubresource,
                                                     &test.box))
            << test.x << " " << test.box.right;
    EXPECT_EQ(std::vector<std::uint8_t>(target->GetMemory(), target->GetMemory() + target->GetMemorySize()), before);

    std::shared_ptr<d3d11::Texture2D> floats = Device().CreateTexture2D(Describe(4, 4, DXGI_FORMAT_R32G32B32A32_FLOAT), nullptr);
    EXPECT_FALSE(Context().CopySubresourceRegion(*floats, 0, 0, 0, 0, *source, 0, nullptr));
    EXPECT_FALSE(Context().CopyResource(*target, *source));

    // Block-compressed regions start on block edges.
    std::shared_ptr<d3d11::Texture2D> blocks = Numbered(Describe(10, 10, DXGI_FORMAT_BC1_UNORM));
    std::shared_ptr<d3d11::Texture2D> blockTarget = Device().CreateTexture2D(Describe(8, 8, DXGI_FORMAT_BC1_UNORM), nullptr);
    const d3d11::Box aligned{8, 4, 0, 10, 8, 1};
    const d3d11::Box misaligned{2, 0, 0, 6, 4, 1};
    EXPECT_TRUE(Context().CopySubresourceRegion(*blockTarget, 0, 4, 0, 0, *blocks, 0, &aligned));
    EXPECT_EQ(std::memcmp(blockTarget->GetMemory() + 8, blocks->GetMemory() + 24 + 16, 8), 0);
    EXPECT_FALSE(Context().CopySubresourceRegion(*blockTarget, 0, 0, 0, 0, *blocks, 0, &misaligned));
}

TEST_F(D3D11StandInTest, MapsFollowTheCpuAccessAndUsageAndOpenOnceAtATime)
{
    d3d11::Texture2DDesc stagingDesc = Describe(4, 2);
    stagingDesc.usage = d3d11::kUsageStaging;
    stagingDesc.cpuAccessFlags = d3d11::kCpuAccessRead;
    std::shared_ptr<d3d11::Texture2D> staging = Device().CreateTexture2D(stagingDesc, nullptr);
    std::shared_ptr<d3d11::Texture2D> plain = Device().CreateTexture2D(Describe(4, 2), nullptr);
    ASSERT_TRUE(staging && plain);
    d3d11::MappedSubresource mapped{};
    EXPECT_FALSE(Context().Map(*plain, 0, d3d11::kMapRead, 0, &mapped));
    EXPECT_FALSE(Context().Map(*staging, 0, d3d11::kMapWrite, 0, &mapped));
    EXPECT_FALSE(Context().Map(*staging, 0, d3d11::kMapWriteDiscard, 0, &mapped));
    EXPECT_FALSE(Context().Map(*staging, 1, d3d11::kMapRead, 0, &mapped));
    ASSERT_TRUE(Context().Map(*staging, 0, d3d11::kMapRead, 0, &mapped));
    EXPECT_EQ(mapped.data, staging->GetMemory());
    EXPECT_EQ(mapped.rowPitch, 16u);
    EXPECT_FALSE(Context().Map(*staging, 0, d3d11::kMapRead, 0, &mapped));
    Context().Unmap(*staging, 0);
    EXPECT_TRUE(Context().Map(*staging, 0, d3d11::kMapRead, 0, &mapped));
    Context().Unmap(*staging, 0);

    d3d11::Texture2DDesc dynamicDesc = Describe(4, 2);
    dynamicDesc.usage = d3d11::kUsageDynamic;
    dynamicDesc.cpuAccessFlags = d3d11::kCpuAccessWrite;
    std::shared_ptr<d3d11::Texture2D> dynamic = Device().CreateTexture2D(dynamicDesc, nullptr);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_FALSE(Context().Map(*dynamic, 0, d3d11::kMapRead, 0, &mapped));
    EXPECT_TRUE(Context().Map(*dynamic, 0, d3d11::kMapWriteDiscard, 0, &mapped));
}

TEST_F(D3D11StandInTest, SwapChainsTakeDisplayFormatsOfAtMost16BuffersAndKeepBufferZeroOverPresents)
{
    std::shared_ptr<dxgi::Factory> factory = dxgi::CreateFactory1();
    dxgi::SwapChainDesc desc;
    desc.bufferDesc.width = 4;
    desc.bufferDesc.height = 2;
    desc.bufferDesc.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.bufferUsage = dxgi::kUsageRenderTargetOutput;
    desc.bufferCount = 2;
    auto refusedWith = [&](auto change) {
        dxgi::SwapChainDesc changed = desc;
        change(changed);
        return factory->CreateSwapChain(Device(), changed) == nullptr;
    };
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferDesc.width = 0; }));
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferDesc.format = DXGI_FORMAT_BC1_UNORM; }));
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferCount = 0; }));
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferCount = 17; }));
    EXPECT_TRUE(refusedWith([](auto& d) { d.bufferUsage = 0; }));

    std::shared_ptr<dxgi::SwapChain> chain = factory->CreateSwapChain(Device(), desc);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->GetBuffer(1), nullptr);
    std::shared_ptr<d3d11::Texture2D> buffer = chain->GetBuffer(0);
    std::shared_ptr<d3d11::RenderTargetView> view = Device().CreateRenderTargetView(buffer);
    ASSERT_NE(view, nullptr);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    ASSERT_TRUE(Context().ClearRenderTargetView(*view, green));
    EXPECT_FALSE(chain->Present(5, 0));
    EXPECT_TRUE(chain->Present(1, 0));
    EXPECT_EQ(chain->GetPresentCount(), 1u);
    EXPECT_EQ(std::memcmp(chain->GetFrontBuffer().GetMemory(), buffer->GetMemory(), 32), 0);
    EXPECT_EQ(buffer->GetMemory()[1], 255);
}
