/*
 * Checks the device's caches of state objects and input layouts, and the byte counts behind its
 * texture memory statistic. The cache tests compare the addresses of returned records: an equal
 * request must give the very same record, a different one a new record, and a refused one a record
 * without an object. The size tests feed plain descriptions to DAL_DX11_MemorySize without
 * creating any resource. The last test adds such sizes to the device's counter and takes them away
 * again.
 */
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"
#include "platform/DxgiFormat.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

namespace
{
// Opens a fresh device over a 32 x 32 headless window for each test, so the exact cache counts
// expected below include nothing from another test.
class DX11DeviceCachesTest : public DX11DeviceFixture
{
protected:
    void SetUp() override
    {
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
    }

    DAL_DX11_Device& Dx11() { return AsDX11(device_); }

    // Declared before device_, so it is destroyed after it and the device never outlives its
    // window.
    DAL_HeadlessWindow window_{32, 32};
    DevicePtr device_;
};

// Computes source * 1 + destination * 0, which writes the source unchanged. Each call builds a
// separate object with equal contents, which lets a test show that lookups go by contents and not
// by address.
d3d11::BlendDesc OpaqueBlend()
{
    d3d11::BlendDesc desc{};
    for (d3d11::RenderTargetBlendDesc& target : desc.renderTarget)
    {
        // All targets are filled in, not just the first, because zero is neither a blend factor
        // nor a blend operation in Direct3D 11's enumerations.
        target.sourceBlend = d3d11::kBlendOne;
        target.destinationBlend = d3d11::kBlendZero;
        target.blendOp = d3d11::kBlendOpAdd;
        target.sourceBlendAlpha = d3d11::kBlendOne;
        target.destinationBlendAlpha = d3d11::kBlendZero;
        target.blendOpAlpha = d3d11::kBlendOpAdd;
        target.renderTargetWriteMask = d3d11::kColourWriteAll;
    }
    return desc;
}

// One slice and one sample unless the caller changes them. A mips value of 0 asks for the whole
// chain down to 1 x 1.
d3d11::Texture2DDesc Texture2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format)
{
    d3d11::Texture2DDesc desc{};
    desc.width = width;
    desc.height = height;
    desc.mipLevels = mips;
    desc.arraySize = 1;
    desc.format = format;
    desc.sample = {1, 0};
    return desc;
}
} // namespace

TEST_F(DX11DeviceCachesTest, EqualDescriptionsShareOneStateAndRefusedOnesAreKeptWithout)
{
    const d3d11::BlendDesc opaque = OpaqueBlend();
    // Bound by reference on purpose: a copy would have its own address and the identity checks
    // below would mean nothing.
    const auto& first = Dx11().LookupState(opaque);
    ASSERT_NE(first.object, nullptr);
    EXPECT_EQ(&Dx11().LookupState(OpaqueBlend()), &first);

    d3d11::BlendDesc additive = opaque;
    additive.renderTarget[0].destinationBlend = d3d11::kBlendOne;
    const auto& second = Dx11().LookupState(additive);
    EXPECT_NE(second.object, first.object);

    // Alpha blending takes no colour factors: the device refuses it, once.
    d3d11::BlendDesc refused = opaque;
    refused.renderTarget[0].sourceBlendAlpha = d3d11::kBlendSourceColour;
    const auto& failed = Dx11().LookupState(refused);
    EXPECT_EQ(failed.object, nullptr);
    EXPECT_EQ(&Dx11().LookupState(refused), &failed);
    // Opaque, additive and refused. The repeated lookups added none, and the refused one counts
    // although it has no object.
    EXPECT_EQ(Dx11().GetBlendCache().GetCount(), 3u);
    // Records stay put while the cache grows.
    EXPECT_EQ(&Dx11().LookupState(OpaqueBlend()), &first);
}

TEST_F(DX11DeviceCachesTest, InputLayoutsAreSharedByDeclarationAndSignatureAndRememberedPerShader)
{
    // The second element starts at byte 12, after the three 4-byte floats of the position.
    const d3d11::InputElementDesc elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, d3d11::kInputPerVertexData, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, d3d11::kInputPerVertexData, 0},
    };
    const char signature[] = "signature";
    // In order: element hash, elements, their count, signature id, signature bytes and their size.
    // The request only points at the local arrays, so they must live through the lookups.
    DAL_DX11_LayoutRequest request{0x11, elements, 2, 0xA, signature, sizeof(signature)};
    DAL_DX11_ShaderLayouts firstShader;
    DAL_DX11_ShaderLayouts secondShader;
    DAL_DX11_ShaderLayouts otherSignature;

    const DAL_DX11_InputLayoutRecord& made = Dx11().LookupInputLayout(request, firstShader);
    ASSERT_NE(made.layout, nullptr);
    EXPECT_EQ(made.layout->GetElementCount(), 2u);
    EXPECT_STREQ(made.layout->GetElement(1).semanticName, "TEXCOORD");
    ASSERT_EQ(firstShader.size(), 1u);
    // A shader with the same signature takes the device's record.
    EXPECT_EQ(&Dx11().LookupInputLayout(request, secondShader), &made);
    EXPECT_EQ(secondShader.size(), 1u);
    // The shader's own list answers by the elements alone.
    DAL_DX11_LayoutRequest again = request;
    // With another signature id the device's cache would have to make a new record. Getting the
    // old one back shows that the shader's list is asked first. This relies on a shader having one
    // signature.
    again.signatureId = 0xB;
    EXPECT_EQ(&Dx11().LookupInputLayout(again, firstShader), &made);
    EXPECT_EQ(firstShader.size(), 1u);
    // Another signature makes its own record; a refused layout stays one
    // without layout.
    const DAL_DX11_InputLayoutRecord& other = Dx11().LookupInputLayout(again, otherSignature);
    EXPECT_NE(&other, &made);
    DAL_DX11_LayoutRequest refused = request;
    // The hash must change as well, or firstShader's list would answer with the record made for
    // 0x11 and the missing signature would never be looked at.
    refused.elementHash = 0x22;
    refused.signature = nullptr;
    EXPECT_EQ(Dx11().LookupInputLayout(refused, firstShader).layout, nullptr);
    // The refused layout is remembered in the shader's list like a good one.
    EXPECT_EQ(firstShader.size(), 2u);
    // One record per pair of element hash and signature id: 0x11 with 0xA, 0x11 with 0xB, and 0x22
    // with 0xA.
    EXPECT_EQ(Dx11().GetInputLayoutCache().GetCount(), 3u);
}

TEST(DX11MemorySizeTest, MipChainsCountWholeBlocksTimesSlicesAndSamples)
{
    struct Case
    {
        d3d11::Texture2DDesc desc;
        std::uint64_t bytes;
    };
    d3d11::Texture2DDesc array = Texture2D(64, 32, 1, DXGI_FORMAT_R16G16B16A16_FLOAT);
    array.arraySize = 6;
    d3d11::Texture2DDesc samples = Texture2D(64, 32, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
    samples.sample = {4, 0};
    d3d11::Texture2DDesc noSamples = samples;
    // A sample count of 0 is counted as one sample, so the size does not come out as zero.
    noSamples.sample = {0, 0};
    // The full chain of 256 x 256 has nine levels: 87381 texels * 4 bytes = 349524. In BC1, 10 x
    // 10 texels round up to 3 x 3 blocks of 8 bytes, 72 in all. The array multiplies by its 6
    // slices and the multisampled texture by its 4 samples.
    const Case cases[] = {
        {Texture2D(256, 256, 1, DXGI_FORMAT_R8G8B8A8_UNORM), 262144},
        {Texture2D(256, 256, 0, DXGI_FORMAT_R8G8B8A8_UNORM), 349524},
        {Texture2D(10, 10, 1, DXGI_FORMAT_BC1_UNORM), 72},
        // 8x2, 4x1 and 2x1 levels are one block row each.
        {Texture2D(8, 2, 3, DXGI_FORMAT_BC3_UNORM), 32 + 16 + 16},
        {array, 64 * 32 * 8 * 6},
        {samples, 64 * 32 * 4 * 4},
        {noSamples, 64 * 32 * 4},
    };
    for (const Case& test : cases)
        EXPECT_EQ(DAL_DX11_MemorySize(test.desc), test.bytes) << test.desc.width << "x" << test.desc.height;

    // 100 texels wide, 2 levels, 3 slices: 150 texels * 4 bytes * 3 = 1800.
    const d3d11::Texture1DDesc line{100, 2, 3, DXGI_FORMAT_R32_FLOAT, 0, 0, 0, 0};
    EXPECT_EQ(DAL_DX11_MemorySize(line), (100 + 50) * 4 * 3u);
    // Depth halves with the other sides and each side stops at 1: 512 + 64 + 8 + 2 + 1 = 587 bytes
    // for the five levels.
    const d3d11::Texture3DDesc volume{16, 8, 4, 0, DXGI_FORMAT_R8_UNORM, 0, 0, 0, 0};
    EXPECT_EQ(DAL_DX11_MemorySize(volume), 16u * 8 * 4 + 8 * 4 * 2 + 4 * 2 + 2 + 1);
    EXPECT_EQ(DAL_DX11_MemorySize(d3d11::BufferDesc{4096, 0, 0, 0, 0, 0}), 4096u);
}

// The count is a statistic, but one that a 32-bit counter would wrap
// beyond 2 GB.
TEST_F(DX11DeviceCachesTest, MemoryCountsReturnToTheirBaselineAndPass2GB)
{
    // Measured instead of assumed zero, as the open device already counts its own buffers.
    const std::uint64_t baseline = device_->GetTextureMemory();
    // Made signed because the same call also takes memory away, by a negative amount.
    const auto texture = static_cast<std::int64_t>(
        DAL_DX11_MemorySize(Texture2D(256, 256, 1, DXGI_FORMAT_R8G8B8A8_UNORM)));
    Dx11().AddTextureMemory(texture);
    EXPECT_EQ(device_->GetTextureMemory(), baseline + 262144);
    Dx11().AddTextureMemory(-texture);
    EXPECT_EQ(device_->GetTextureMemory(), baseline);

    // 16384 * 16384 * 16 bytes is exactly 2^32. A 32-bit counter would wrap back to the baseline
    // and look as if nothing had been added. Only the number is added; no such texture is created.
    const auto huge = static_cast<std::int64_t>(
        DAL_DX11_MemorySize(Texture2D(16384, 16384, 1, DXGI_FORMAT_R32G32B32A32_FLOAT)));
    Dx11().AddTextureMemory(huge);
    EXPECT_EQ(device_->GetTextureMemory(), baseline + 4294967296u);
    Dx11().AddTextureMemory(-huge);
    EXPECT_EQ(device_->GetTextureMemory(), baseline);
}
