/*
 * Each test drives one kind of texture work through the immediate command buffer and then checks
 * the bytes it left in the memory behind the textures. The fixture takes the buffer from a fresh
 * device and acquires it, and the helpers turn a texture holder into its resource and a texel
 * position into an address. Inputs are written straight into that memory, so an expected byte can
 * be worked out by hand. Refused calls must answer false, and the region and mip tests also check
 * that bytes outside the permitted work keep their value.
 */
#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "support/DX11TextureSandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
// Texture work of the immediate command buffer, owned by the test's thread,
// read back from the stand-in's memory.
class DX11CommandbufferTexturesTest : public DX11TextureSandbox
{
protected:
    // The base comes first because it provides device_. A failed assertion here makes googletest
    // skip the test body, so the tests use buffer_ without checking it again.
    void SetUp() override
    {
        DX11TextureSandbox::SetUp();
        device_->GetImmediateCommandbuffer(&buffer_);
        ASSERT_TRUE(buffer_ && buffer_->Acquire());
    }
    void TearDown() override
    {
        // The fixture's members outlive TearDown, so without this release the reference to the
        // command buffer would still be held while the base takes its own state down.
        buffer_.Release();
        DX11TextureSandbox::TearDown();
    }

    static d3d11::Resource& Memory(const RefHolder<DAL_Texture>& texture)
    {
        // A dynamic_cast to a reference throws std::bad_cast for a texture of another class
        // instead of giving null. The holder must not be empty. The result is a plain reference,
        // so the texture has to stay held while it is used.
        return *dynamic_cast<const DAL_DX11_TextureResource&>(*texture).GetD3DResource();
    }
    // Texel x, y of a subresource of an RGBA8 texture.
    static std::uint8_t* Texel(const RefHolder<DAL_Texture>& texture, std::uint32_t subresource, std::uint32_t x,
                               std::uint32_t y)
    {
        // The address comes from the subresource's own offset and row pitch, since a pitch may
        // exceed width * 4. The subresource must exist and x, y must lie inside it, as nothing is
        // checked here.
        d3d11::Resource& resource = Memory(texture);
        const d3d11::SubresourceLayout& layout = *resource.GetSubresource(subresource);
        return resource.GetMemory() + layout.offset + std::size_t{y} * layout.rowPitch + std::size_t{x} * 4;
    }
    // Writes byte i as i * 7 + 1 modulo 256. Because 7 is odd, the values repeat only after 256
    // bytes, so a texel copied from a wrong place nearby shows up as a difference.
    static void FillWithIndices(const RefHolder<DAL_Texture>& texture)
    {
        d3d11::Resource& resource = Memory(texture);
        for (std::uint64_t i = 0; i < resource.GetMemorySize(); ++i)
            resource.GetMemory()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    RefHolder<DAL_Texture> Plain(std::uint32_t width, std::uint32_t height, std::uint32_t mips = 1)
    {
        return RefHolder<DAL_Texture>(Make(width, height, mips, DAL_FORMAT_R8G8B8A8_UNORM));
    }

    RefHolder<DAL_Commandbuffer> buffer_;
};
} // namespace

TEST_F(DX11CommandbufferTexturesTest, WholeCopiesNeedTheSameKindSizeAndFamilyAndNoFileTarget)
{
    // 8 x 4 texels of 4 bytes are 128 bytes, fewer than the 256 after which the fill pattern
    // repeats.
    const RefHolder<DAL_Texture> source = Plain(8, 4);
    const RefHolder<DAL_Texture> target = Plain(8, 4);
    FillWithIndices(source);
    ASSERT_TRUE(buffer_->CopyTexture(target, source));
    EXPECT_EQ(std::memcmp(Memory(target).GetMemory(), Memory(source).GetMemory(), Memory(source).GetMemorySize()), 0);

    RefHolder<DAL_TextureCUBE> cube;
    device_->CreateTextureCUBE(&cube, 8, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0);
    // The load is waited for before the copy is tried, so the refusal is not tested against a
    // texture that is still loading.
    const RefHolder<DAL_Texture> named(Load("missing.png"));
    ASSERT_TRUE(cube && named && named->WaitReady());
    EXPECT_FALSE(buffer_->CopyTexture(RefHolder<DAL_Texture>(cube), source)) << "2D into a cube";
    EXPECT_FALSE(buffer_->CopyTexture(source, RefHolder<DAL_Texture>(cube))) << "a cube into 2D";
    EXPECT_FALSE(buffer_->CopyTexture(named, Plain(4, 4))) << "onto a texture read from a file";
    EXPECT_FALSE(buffer_->CopyTexture(target, Plain(8, 8))) << "another height";
    // R32_FLOAT also takes 4 bytes per texel and the size is the same, so equal byte counts are
    // not enough to permit a copy.
    EXPECT_FALSE(buffer_->CopyTexture(target, RefHolder<DAL_Texture>(Make(8, 4, 1, DAL_FORMAT_R32_FLOAT))))
        << "another family";
    // An empty source holder must be answered with false, not dereferenced.
    EXPECT_FALSE(buffer_->CopyTexture(target, RefHolder<DAL_Texture>()));
}

// The box and where it lands are held to both subresources before any
// memory is touched.
TEST_F(DX11CommandbufferTexturesTest, RegionCopiesStayWithinBothSubresources)
{
    // Two levels: mip 0 is 8 x 8 and mip 1 is 4 x 4. The limits in the cases below follow from
    // these sizes.
    const RefHolder<DAL_Texture> source = Plain(8, 8, 2);
    const RefHolder<DAL_Texture> target = Plain(8, 8, 2);
    FillWithIndices(source);
    struct Case
    {
        const char* name;
        std::uint32_t destinationMip;
        std::uint32_t x;
        std::uint32_t y;
        std::uint32_t sourceMip;
        // Given as left, right, top, bottom, front, back, with the upper ends excluded: {2, 4, 2,
        // 4, 0, 1} is 2 x 2 texels, one deep.
        DAL_Box box;
        bool copied;
    };
    // The corner case fits exactly, 6 + 2 = 8. On mip 1, 2 + 3 = 5 passes the width of 4, and at
    // the bottom 7 + 2 = 9 passes 8. The wrapping position matters because 0xFFFFFFFF + 2 is 1 in
    // 32 bits, which a plain sum compared with the width would accept. An empty box is refused
    // too, not taken as a copy of nothing.
    const Case cases[] = {
        {"whole mip 1 at 0, 0", 1, 0, 0, 1, {0, 4, 0, 4, 0, 1}, true},
        {"corner at 6, 6", 0, 6, 6, 0, {2, 4, 2, 4, 0, 1}, true},
        {"box past the source", 0, 0, 0, 1, {0, 5, 0, 4, 0, 1}, false},
        {"past the target's right edge", 1, 2, 0, 0, {0, 3, 0, 1, 0, 1}, false},
        {"past the target's bottom edge", 0, 0, 7, 0, {0, 1, 0, 2, 0, 1}, false},
        {"a wrapping position", 0, 0xFFFFFFFFu, 0, 0, {0, 2, 0, 1, 0, 1}, false},
        {"empty box", 0, 0, 0, 0, {3, 3, 0, 1, 0, 1}, false},
        {"no such mip", 2, 0, 0, 0, {0, 1, 0, 1, 0, 1}, false},
    };
    // All cases share one target, so the checks after the loop see both accepted copies together
    // with whatever a refused one might have written.
    for (const Case& c : cases)
        EXPECT_EQ(buffer_->CopyTextureRegion(target, c.destinationMip, 0, c.x, c.y, 0, source, c.sourceMip, 0, &c.box),
                  c.copied)
            << c.name;
    EXPECT_EQ(std::memcmp(Texel(target, 1, 3, 3), Texel(source, 1, 3, 3), 4), 0);
    // Source texel 3, 3 lies one past the box's start at 2, 2, so it lands one past 6, 6.
    EXPECT_EQ(std::memcmp(Texel(target, 0, 7, 7), Texel(source, 0, 3, 3), 4), 0);
    EXPECT_EQ(Texel(target, 0, 5, 5)[0], 0) << "outside the copied corner";
}

TEST_F(DX11CommandbufferTexturesTest, GenerateMipsBoxFiltersRenderTargetsMadeForIt)
{
    // The two textures differ only in the last argument, the one that asks for automatic mips.
    const RefHolder<DAL_Texture> withMips(Make(2, 2, 2, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, 0, true));
    const RefHolder<DAL_Texture> without(Make(2, 2, 2, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, 0, false));
    ASSERT_TRUE(withMips && without);
    for (const RefHolder<DAL_Texture>* texture : {&withMips, &without})
    {
        const std::uint8_t texels[4][4] = {{0, 10, 255, 1}, {100, 10, 255, 2}, {200, 10, 255, 3}, {100, 10, 255, 4}};
        // Each copy moves two texels, one row of the 2 x 2 level. The rows are written separately
        // because their distance is the pitch, not necessarily 8 bytes.
        std::memcpy(Texel(*texture, 0, 0, 0), texels[0], 8);
        std::memcpy(Texel(*texture, 0, 0, 1), texels[2], 8);
        buffer_->GenerateMips(*texture);
    }
    // Red is (0 + 100 + 200 + 100) / 4 = 100. Alpha is 10 / 4 = 2.5 and must round up to 3. Blue
    // sums to 1020, so the sum needs more than 8 bits.
    const std::uint8_t mean[4] = {100, 10, 255, 3};
    EXPECT_EQ(std::memcmp(Texel(withMips, 1, 0, 0), mean, 4), 0);
    const std::uint8_t untouched[4] = {};
    EXPECT_EQ(std::memcmp(Texel(without, 1, 0, 0), untouched, 4), 0) << "made without automatic mips";
}

TEST_F(DX11CommandbufferTexturesTest, ResolveAveragesTheSamplesIntoATextureOfTheSameShape)
{
    RefHolder<DAL_Renderbuffer> samples;
    // The sample count, 4, sits in the upper 16 bits of the last argument.
    device_->CreateRenderbuffer(&samples, 2, 1, DAL_FORMAT_R8G8B8A8_UNORM, 4u << 16);
    ASSERT_TRUE(samples);
    d3d11::Resource& memory = static_cast<DAL_DX11_Renderbuffer&>(*samples).GetView()->GetResource();
    // Four samples of the first texel, then four of the second.
    const std::uint8_t values[8][4] = {{0, 0, 0, 255},   {40, 0, 0, 255}, {80, 0, 0, 255}, {120, 0, 0, 255},
                                       {255, 255, 0, 0}, {255, 255, 0, 0}, {255, 0, 0, 0},  {255, 0, 0, 0}};
    // The samples of a texel lie next to each other, so 2 texels * 4 samples * 4 bytes fill the 32
    // bytes of the table.
    std::memcpy(memory.GetMemory(), values, sizeof(values));
    const RefHolder<DAL_Texture> target = Plain(2, 1);
    ASSERT_TRUE(buffer_->ResolveToTexture(samples, target));
    // Red is (0 + 40 + 80 + 120) / 4 = 60. In the second texel green is 510 / 4 = 127.5, which
    // must round to 128.
    const std::uint8_t first[4] = {60, 0, 0, 255};
    const std::uint8_t second[4] = {255, 128, 0, 0};
    EXPECT_EQ(std::memcmp(Texel(target, 0, 0, 0), first, 4), 0);
    EXPECT_EQ(std::memcmp(Texel(target, 0, 1, 0), second, 4), 0);
    EXPECT_FALSE(buffer_->ResolveToTexture(samples, Plain(2, 2))) << "another size";
    EXPECT_FALSE(buffer_->ResolveToTexture(samples, RefHolder<DAL_Texture>(Make(2, 1, 1, DAL_FORMAT_R32_FLOAT))))
        << "another format";
}

TEST_F(DX11CommandbufferTexturesTest, ClearingAnUnorderedAccessViewWritesEveryElement)
{
    RefHolder<DAL_StructuredBuffer> words;
    // Eight elements of 4 bytes, matching the array of eight words read back below.
    device_->CreateStructuredBuffer(&words, 8, 4, false, false, 1, 0, nullptr);
    RefHolder<DAL_ResourceView> unordered;
    RefHolder<DAL_ResourceView> readable;
    // The third argument picks the kind of view: false gives an unordered one, true a
    // shader-resource one. Both stand on the same buffer, so the refusal below depends on the view
    // alone.
    device_->CreateResourceView(&unordered, RefHolder<DAL_Resource>(words), false, 0);
    device_->CreateResourceView(&readable, RefHolder<DAL_Resource>(words), true, 0);
    ASSERT_TRUE(unordered && readable);
    EXPECT_FALSE(buffer_->ClearUnorderedAccessView(readable, 7)) << "a shader-resource view";
    EXPECT_FALSE(buffer_->ClearUnorderedAccessView(RefHolder<DAL_ResourceView>(), 7));
    ASSERT_TRUE(buffer_->ClearUnorderedAccessView(unordered, 0xA5A5A5A5u));
    // Starts as zeros, so a read that reports success without writing anything fails the
    // comparison.
    std::array<std::uint32_t, 8> read{};
    ASSERT_TRUE(buffer_->ReadStructuredBuffer(words, read.data(), sizeof(read)));
    for (std::uint32_t word : read)
        EXPECT_EQ(word, 0xA5A5A5A5u);

    constexpr DAL_FormatWord kWritable = DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatUnorderedAccess;
    const RefHolder<DAL_Texture> texture(Make(2, 2, 1, kWritable));
    RefHolder<DAL_ResourceView> texels;
    device_->CreateResourceView(&texels, RefHolder<DAL_Resource>(texture), false, 0);
    // The one value goes into all four channels, and 0x1FF & 0xFF is 0xFF. The last texel, 1, 1,
    // is the one checked, so a clear that stops early is noticed.
    ASSERT_TRUE(texels && buffer_->ClearUnorderedAccessView(texels, 0x1FF));
    const std::uint8_t low[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(Texel(texture, 0, 1, 1), low, 4), 0) << "each 8-bit channel keeps the low bits";
}
