/*
 * Follows 2D textures of the Direct3D 11 device through creation, locks, uploads, fills, reading
 * back, saving and loading from files. Make gives textures without a name that the tests fill
 * themselves; Load gives named ones, whose texels come from a file or from a white fallback and
 * which the device caches by name. Contents are checked either in the resource's own memory
 * through MipOf or by way of ReadBack. Counted, the device's total of texture bytes, ties the
 * tests together: creating, unloading and purging must each leave it exact.
 */
#include "dal/DAL_ImageRefusal.h"
#include "dal/DAL_JpegImage.h"
#include "dal/DAL_PngImage.h"
#include "dal/Device_DX11/DAL_DX11_MemorySize.h"
#include "platform/DxgiFormat.h"
#include "support/DX11TextureSandbox.h"
#include "support/OneEntryPack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
using DX11Texture2DTest = DX11TextureSandbox;

// Neighbouring bytes differ, and the sequence repeats only after 256 bytes because 7 is odd. Data
// shifted by a row or a texel therefore does not compare equal.
Bytes Numbered(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

// The texture's Direct3D description; the texture keeps its resource.
const d3d11::Texture2DDesc& DescOf(const RefHolder<DAL_Texture2D>& texture)
{
    return static_cast<const d3d11::Texture2D&>(*static_cast<DAL_DX11_Texture2D&>(*texture).GetResource()).GetDesc();
}

// Copies the stored bytes straight from the resource, with no lock and no staging copy, so a test
// can see what an upload really wrote. The mip must exist, as its layout is used without a check.
Bytes MipOf(const RefHolder<DAL_Texture2D>& texture, std::uint32_t mip)
{
    const std::shared_ptr<d3d11::Resource> resource = static_cast<DAL_DX11_Texture2D&>(*texture).GetResource();
    const d3d11::SubresourceLayout& layout = *resource->GetSubresource(mip);
    return Bytes(resource->GetMemory() + layout.offset, resource->GetMemory() + layout.offset + layout.Bytes());
}
} // namespace

TEST_F(DX11Texture2DTest, CreationModesGoStagingRenderTargetDynamicDefaultAndCountTheirBytes)
{
    // Dynamic, render target and staging are all asked for at once, and staging wins.
    RefHolder<DAL_Texture2D> staging = Make(8, 4, 0, DAL_FORMAT_R8G8B8A8_UNORM, true, true, true);
    ASSERT_TRUE(staging);
    EXPECT_TRUE(staging->IsStaging());
    EXPECT_FALSE(staging->IsRendertarget());
    // Zero mips ask for the full chain: 8 x 4, 4 x 2, 2 x 1 and 1 x 1 make four.
    EXPECT_EQ(staging->GetMipCount(), 4);
    EXPECT_EQ(Dx2D(staging).GetShaderResourceView(), nullptr);
    EXPECT_EQ(DescOf(staging).usage, d3d11::kUsageStaging);

    // Four samples: a multisampled view and no mips of its own.
    RefHolder<DAL_Texture2D> multisampled =
        Make(16, 16, 1, DAL_FORMAT_R8G8B8A8_UNORM, true, true, false, DAL_MakeMultisample(4, 0), true);
    ASSERT_TRUE(multisampled);
    EXPECT_TRUE(multisampled->IsRendertarget());
    // Generated mips were asked for as well, but a multisampled texture has none, so the request
    // is dropped and creation still succeeds.
    EXPECT_FALSE(multisampled->HasAutoMipmaps());
    EXPECT_EQ(multisampled->GetMultisample(), DAL_MakeMultisample(4, 0));
    EXPECT_EQ(Dx2D(multisampled).GetShaderResourceView()->GetDesc().viewDimension, d3d11::kSrvDimensionTexture2DMS);

    // A full chain asked of a target: the view covers every mip.
    RefHolder<DAL_Texture2D> chained = Make(16, 8, 0, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, 0, true);
    ASSERT_TRUE(chained);
    EXPECT_TRUE(chained->HasAutoMipmaps());
    // The chain follows the longer side: 16, 8, 4, 2, 1 give five levels.
    EXPECT_EQ(chained->GetMipCount(), 5);
    EXPECT_EQ(Dx2D(chained).GetShaderResourceView()->GetDesc().mipLevels, 5u);
    EXPECT_EQ(DescOf(chained).miscFlags, d3d11::kMiscGenerateMips);

    // A depth target is a typeless texture read through its view format.
    RefHolder<DAL_Texture2D> depth = Make(8, 8, 1, DAL_FORMAT_D24_UNORM_S8_UINT, false, true);
    ASSERT_TRUE(depth);
    EXPECT_EQ(DescOf(depth).format, DXGI_FORMAT_R24G8_TYPELESS);
    // Being read as well as drawn to is why the resource is typeless: depth and shader views each
    // name a format of their own over the same memory.
    EXPECT_EQ(DescOf(depth).bindFlags, d3d11::kBindShaderResource | d3d11::kBindDepthStencil);
    EXPECT_EQ(Dx2D(depth).GetShaderResourceView()->GetFormat(), DXGI_FORMAT_R24_UNORM_X8_TYPELESS);

    RefHolder<DAL_Texture2D> dynamic = Make(4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, true);
    RefHolder<DAL_Texture2D> plain;
    device_->CreateTexture2DPlain(&plain, 4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatUnorderedAccess, 0);
    ASSERT_TRUE(dynamic && plain);
    EXPECT_TRUE(dynamic->IsDynamic());
    EXPECT_EQ(DescOf(dynamic).usage, d3d11::kUsageDynamic);
    EXPECT_EQ(DescOf(plain).usage, d3d11::kUsageDefault);
    EXPECT_EQ(DescOf(plain).bindFlags, d3d11::kBindShaderResource | d3d11::kBindUnorderedAccess);
    EXPECT_FALSE(plain->IsDynamic());

    // The expected total is worked out from the descriptions Direct3D really got, not from the
    // arguments, since mips and formats may have been changed on the way.
    std::int64_t expected = 0;
    for (const RefHolder<DAL_Texture2D>* texture : {&staging, &multisampled, &chained, &depth, &dynamic, &plain})
        expected += static_cast<std::int64_t>(DAL_DX11_MemorySize(DescOf(*texture)));
    EXPECT_EQ(Counted(), expected);
    // Direct3D refuses a compressed target; nothing stays counted or listed.
    EXPECT_FALSE(Make(8, 8, 1, DAL_FORMAT_BC1_UNORM, false, true));
    // The six textures that were made are all listed, and the refused one is not.
    EXPECT_EQ(Dx11().GetTextureObjects().textures2D.Count(), 6u);
    // The list holds pointers to the holders, so releasing here empties the variables themselves
    // and not copies of them.
    for (RefHolder<DAL_Texture2D>* texture : {&staging, &multisampled, &chained, &depth, &dynamic, &plain})
        texture->Release();
    EXPECT_EQ(Counted(), 0);
    EXPECT_EQ(Dx11().GetTextureObjects().textures2D.Count(), 0u);
}

TEST_F(DX11Texture2DTest, LocksOpenOnlyDynamicOrStagingMipsAndUnlocksCount)
{
    RefHolder<DAL_Texture2D> plain = Make(4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM);
    std::uint32_t pitch = 0;
    // A texture of default usage cannot be mapped, so the lock gives null. The unlock after it
    // must not take the count below zero.
    EXPECT_EQ(plain->Lock(kDAL_LockWrite, 0, &pitch), nullptr);
    plain->Unlock(0);
    EXPECT_EQ(Dx2D(plain).GetLockCount(), 0);

    RefHolder<DAL_Texture2D> dynamic = Make(4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, true);
    // The texture has one mip, so index 1 is refused even though it is dynamic.
    EXPECT_EQ(dynamic->Lock(kDAL_LockWrite | kDAL_LockDiscard, 1, &pitch), nullptr);
    void* mapped = dynamic->Lock(kDAL_LockWrite | kDAL_LockDiscard | kDAL_LockDoNotWait, 0, &pitch);
    ASSERT_NE(mapped, nullptr);
    // Four texels of 4 bytes make a row of 16.
    EXPECT_EQ(pitch, 16u);
    EXPECT_EQ(Dx2D(dynamic).GetLockCount(), 1);
    dynamic->Unlock(0);
    // One unlock too many, which must leave the count at 0.
    dynamic->Unlock(0);
    EXPECT_EQ(Dx2D(dynamic).GetLockCount(), 0);
}

// A whole-mip rectangle of a dynamic texture is written through a
// discarding lock; any other through a plain write, which Direct3D refuses
// on dynamic textures.
TEST_F(DX11Texture2DTest, UploadsWriteTheirRectangleAndRefuseRectanglesPastTheMip)
{
    const Bytes whole = Numbered(64);
    RefHolder<DAL_Texture2D> dynamic = Make(4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, true);
    ASSERT_TRUE(dynamic->Upload(0, whole.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    EXPECT_EQ(MipOf(dynamic, 0), whole);
    // A box lists left, right, top, bottom, front, back, with right and bottom exclusive: here the
    // 2 x 2 texels at the lower right corner. That is less than the whole mip, which sends it down
    // the plain write.
    const DAL_Box corner{2, 4, 2, 4, 0, 0};
    EXPECT_FALSE(dynamic->UploadRect(0, whole.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8, corner));
    // A refused upload must not leave the texture locked, or later locks would be counted wrongly.
    EXPECT_EQ(Dx2D(dynamic).GetLockCount(), 0);

    RefHolder<DAL_Texture2D> plain = Make(8, 8, 2, DAL_FORMAT_R8G8B8A8_UNORM);
    const Bytes two = Numbered(16);
    // Columns 1 to 2 and rows 2 to 3 of the 4 x 4 second mip. Rows are 16 bytes long, so the first
    // texel lands at 2 * 16 + 4 = 36.
    const DAL_Box inside{1, 3, 2, 4, 0, 0};
    ASSERT_TRUE(plain->UploadRect(1, two.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8, inside));
    const Bytes mip = MipOf(plain, 1);
    EXPECT_TRUE(std::equal(two.begin(), two.begin() + 8, mip.begin() + 2 * 16 + 4));
    // The texel at the corner lies outside the box and must keep its zero.
    EXPECT_EQ(mip[0], 0);
    // Typeless and sRGB words of the family upload too.
    EXPECT_TRUE(plain->UploadRect(1, two.data(), DAL_FORMAT_R8G8B8A8_UNORM | kDAL_FormatSrgb, 8, inside));

    // Taken before the refusals and compared after them, since a refused upload must not have
    // written part of its data.
    const Bytes before = MipOf(plain, 1);
    // Larger than any of these boxes could need at a pitch of 64, so no case reads past its
    // source.
    const Bytes large = Numbered(1024);
    // The wrapping edge needs care: with left 0xFFFFFFFE and right 2, unsigned right - left is 4,
    // which looks like a fitting width. The edges themselves have to be compared. The other family
    // also has 4 bytes a texel, so equal texel size is not enough to be accepted.
    const struct
    {
        const char* name;
        std::uint32_t mip;
        DAL_Box box;
        DAL_FormatWord format;
    } refused[] = {
        {"past the mip's right edge", 1, {2, 5, 0, 1, 0, 0}, DAL_FORMAT_R8G8B8A8_UNORM},
        {"past its bottom", 1, {0, 1, 3, 5, 0, 0}, DAL_FORMAT_R8G8B8A8_UNORM},
        {"left after right", 1, {3, 1, 0, 1, 0, 0}, DAL_FORMAT_R8G8B8A8_UNORM},
        {"empty", 1, {1, 1, 0, 1, 0, 0}, DAL_FORMAT_R8G8B8A8_UNORM},
        {"an edge that wraps", 1, {0xFFFFFFFEu, 2, 0, 1, 0, 0}, DAL_FORMAT_R8G8B8A8_UNORM},
        {"no such mip", 2, {0, 1, 0, 1, 0, 0}, DAL_FORMAT_R8G8B8A8_UNORM},
        {"another family", 1, {0, 1, 0, 1, 0, 0}, DAL_FORMAT_R16G16_UNORM},
    };
    for (const auto& test : refused)
        EXPECT_FALSE(plain->UploadRect(test.mip, large.data(), test.format, 64, test.box)) << test.name;
    EXPECT_EQ(MipOf(plain, 1), before);
}

TEST_F(DX11Texture2DTest, FillsSetEveryByteOfTheMipDynamicCompressedOnesByTheirBlocks)
{
    RefHolder<DAL_Texture2D> plain = Make(4, 2, 2, DAL_FORMAT_R8G8B8A8_UNORM);
    ASSERT_TRUE(plain->Fill(1, 0x5C));
    // The second mip is 2 x 1 texels, 8 bytes, and all of them are set. The first mip's 32 bytes
    // must remain zero.
    EXPECT_EQ(MipOf(plain, 1), Bytes(8, 0x5C));
    EXPECT_EQ(MipOf(plain, 0), Bytes(32, 0));
    EXPECT_FALSE(plain->Fill(2, 0));
    // Without dynamic usage a compressed texture cannot be filled, unlike the dynamic one below.
    EXPECT_FALSE(Make(8, 8, 1, DAL_FORMAT_BC1_UNORM)->Fill(0, 1));

    // 8 x 8 texels of BC1 are two rows of 16 bytes, not eight.
    RefHolder<DAL_Texture2D> blocks = Make(8, 8, 1, DAL_FORMAT_BC1_UNORM, true);
    ASSERT_TRUE(blocks);
    ASSERT_TRUE(blocks->Fill(0, 0xA7));
    EXPECT_EQ(MipOf(blocks, 0), Bytes(32, 0xA7));
}

TEST_F(DX11Texture2DTest, ReadDataCopiesRowsOfTexelsOrOfBlocksThroughStagingCopies)
{
    // BC1, 10 texels wide: 3 blocks of 8 bytes a row, 3 rows of blocks.
    RefHolder<DAL_Texture2D> blocks = Make(10, 10, 1, DAL_FORMAT_BC1_UNORM);
    // Three rows of blocks at 24 bytes each make 72. Counting 10 rows of texels instead would read
    // far too much.
    const Bytes stored = Numbered(72);
    ASSERT_TRUE(blocks->Upload(0, stored.data(), DAL_FORMAT_BC1_UNORM, 24));
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(blocks), 72), stored);

    RefHolder<DAL_Texture2D> plain = Make(4, 4, 2, DAL_FORMAT_R8G8B8A8_UNORM);
    // The second mip is 2 x 2, so its rows are 8 bytes and the whole is 16.
    const Bytes mip = Numbered(16);
    ASSERT_TRUE(plain->Upload(1, mip.data(), DAL_FORMAT_R8G8B8A8_UNORM, 8));
    // Rows land pitch bytes apart; what lies between stays.
    Bytes padded(24, 0xEE);
    // With a pitch of 12 the rows start at bytes 0 and 12. The four bytes after each row keep the
    // 0xEE they were filled with.
    ASSERT_TRUE(Dx2D(plain).ReadData(padded.data(), 1, 12));
    EXPECT_TRUE(std::equal(mip.begin(), mip.begin() + 8, padded.begin()));
    EXPECT_EQ(padded[8], 0xEE);
    EXPECT_TRUE(std::equal(mip.begin() + 8, mip.end(), padded.begin() + 12));
    // A pitch of 7 is shorter than the 8-byte row and would make rows overlap, so nothing is read.
    // In the next call mip 2 does not exist.
    EXPECT_FALSE(Dx2D(plain).ReadData(padded.data(), 1, 7));
    EXPECT_FALSE(Dx2D(plain).ReadData(padded.data(), 2, 0));

    // Direct3D maps dynamic textures for writing only: they are copied.
    const Bytes whole = Numbered(64);
    RefHolder<DAL_Texture2D> dynamic = Make(4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, true);
    ASSERT_TRUE(dynamic->Upload(0, whole.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(dynamic), 64), whole);
    RefHolder<DAL_Texture2D> staging = Make(4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, true);
    ASSERT_TRUE(staging->Upload(0, whole.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(staging), 64), whole);
    // Reading a staging texture maps it directly, and the map must be closed again afterwards.
    EXPECT_EQ(Dx2D(staging).GetLockCount(), 0);

    RefHolder<DAL_Texture2D> multisampled =
        Make(4, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, DAL_MakeMultisample(4, 0));
    Bytes unread(64);
    // Samples cannot be copied out as rows of texels, so reading a multisampled texture is
    // refused.
    EXPECT_FALSE(Dx2D(multisampled).ReadData(unread.data(), 0, 0));
}

TEST_F(DX11Texture2DTest, SavedFilesTakeTheirFormatFromTheExtensionAndLoadBack)
{
    const TestPicture picture = TestPicture::Pattern(6, 4, false);
    RefHolder<DAL_Texture2D> texture = Make(6, 4, 1, DAL_FORMAT_R8G8B8A8_UNORM);
    ASSERT_TRUE(texture->Upload(0, picture.rgba.data(), DAL_FORMAT_R8G8B8A8_UNORM, 24));
    const RefHolder<DAL_Texture> plain(texture);
    // Saving may need copies of the texture; once the four files are written the count must be
    // back where it was.
    const std::int64_t counted = Counted();
    ASSERT_TRUE(device_->SaveTexture("shot.png", plain, 0));
    ASSERT_TRUE(device_->SaveTexture("shot.jpg", plain, 0));
    ASSERT_TRUE(device_->SaveTexture("shot.dds", plain, 0));
    // An extension that names no known format does not fail: the file is written as DDS, as the
    // check on its first four bytes shows.
    ASSERT_TRUE(device_->SaveTexture("shot.bin", plain, 0));
    EXPECT_EQ(Counted(), counted);

    const std::string png = ReadFile("shot.png");
    DAL_Pixels texels;
    ASSERT_TRUE(DecodePNG(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), texels));
    EXPECT_EQ(Bytes(texels.Data(), texels.Data() + texels.Size()), picture.rgba);
    const std::string jpeg = ReadFile("shot.jpg");
    ASSERT_TRUE(DecodeJPEG(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size(), texels));
    // JPEG loses detail, so its size is compared and its texels are not, whereas the PNG must
    // match byte for byte.
    EXPECT_EQ(texels.Width(), 6u);
    EXPECT_EQ(ReadFile("shot.dds").substr(0, 4), "DDS ");
    EXPECT_EQ(ReadFile("shot.bin").substr(0, 4), "DDS ");

    // Read back by name, the saved DDS holds the colours as they were.
    RefHolder<DAL_Texture2D> loaded = Load("shot.dds");
    ASSERT_EQ(loaded->GetWidth(), 6u);
    EXPECT_EQ(DAL_FormatValue(loaded->GetFormat()), DAL_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(loaded), picture.rgba.size()), picture.rgba);
    // A texture of a file is not saved again.
    EXPECT_FALSE(device_->SaveTexture("again.dds", RefHolder<DAL_Texture>(loaded), 0));
    // A single float channel has no place in a PNG of 8-bit channels, so the save reports failure.
    EXPECT_FALSE(device_->SaveTexture("float.png", RefHolder<DAL_Texture>(Make(2, 2, 1, DAL_FORMAT_R32_FLOAT)), 0));
}

TEST_F(DX11Texture2DTest, AMissingOrUnsuitableFileGivesTheReadyWhiteFallback)
{
    // The resize makes room for six faces of 2 x 2 texels, 16 bytes each, after the 128 bytes of
    // header. Byte 113 lies in the header's second caps word, where 0xFE marks a cube map with all
    // its faces. The file is then complete, but it is no 2D picture.
    Bytes cube = MakeDds32(TestPicture::Pattern(2, 2, true), true);
    cube.resize(128 + 6 * 16);
    cube[113] = 0xFE;
    WriteFile("cube.dds", cube);
    WriteFile("broken.png", Bytes{0x89, 'P', 'N', 'G'});
    // The bytes are a valid TGA picture, yet under this extension no decoder takes them.
    WriteFile("picture.gif", MakeTga(TestPicture::Pattern(2, 2, true), 24));
    // 8 x 8 texels of 4 bytes are 256, and with the header 384 bytes are needed. Cut to 200, the
    // header is whole and the texels are not, which gives the numbers in the message.
    Bytes cut = MakeDds32(TestPicture::Pattern(8, 8, true), true);
    cut.resize(200);
    WriteFile("Cut.dds", cut);
    // 9000 is within the limit for a side, but 9000 * 9000 = 81000000 pixels pass the limit of
    // 67108864 for the whole. The size must be judged from the header, as only 64 bytes follow it.
    WriteFile("huge.dds", MakeDds(Rgba32Dds(9000, 9000), Bytes(64)));
    // What each refusal says, one line naming the file; a missing file is
    // no refusal.
    const std::string undecoded = std::string(": refused: ") + DAL_ImageRefusal::kUndecoded + "\n";
    const struct
    {
        const char* name;
        std::string said;
    } cases[] = {
        {"missing.png", ""},
        {"cube.dds", "Texture [cube.dds]" + undecoded},
        {"broken.png", "Texture [broken.png]" + undecoded},
        {"picture.gif", "Texture [picture.gif]" + undecoded},
        {"Cut.dds", "Texture [Cut.dds]: DDS file refused: it is cut off at byte 200 of the 384 its levels need\n"},
        {"huge.dds", "Texture [huge.dds]: DDS picture of 9000 x 9000 pixels refused: the budget is 16384 a side and "
                     "67108864 in all\n"},
    };
    for (const auto& [name, said] : cases)
    {
        SCOPED_TRACE(name);
        ::testing::internal::CaptureStderr();
        // Mipmaps are asked for, yet the fallback must come with a single mip, as checked below.
        RefHolder<DAL_Texture2D> fallback = Load(name, true);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), said);
        ASSERT_TRUE(fallback);
        EXPECT_TRUE(fallback->IsReady());
        EXPECT_EQ(DAL_FormatValue(fallback->GetFormat()), DAL_FORMAT_R8G8B8A8_UNORM);
        EXPECT_EQ(fallback->GetMipCount(), 1);
        EXPECT_EQ(fallback->GetWidth(), 4u);
        EXPECT_EQ(fallback->GetHeight(), 4u);
        // The fallback is 4 x 4 texels of 4 bytes, all 0xFF: opaque white.
        EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(fallback), 64), Bytes(64, 0xFF));
        // Named textures take no uploads.
        EXPECT_FALSE(fallback->Upload(0, cube.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    }
}

// A mod's copy of a texture that no decoder takes gives way to the game's
// own file, the line naming the pack and the decoder's reason; without a
// file of the game's own the white stands in.
TEST_F(DX11Texture2DTest, AModsRefusedCopyGivesWayToTheGamesOwnFile)
{
    const Bytes own = MakeDds32(TestPicture::Pattern(8, 8, true), true);
    // The same 384-byte file, cut inside its texels: the header still reads well, so the refusal
    // comes from the decoder and not from a failed search.
    Bytes cut = own;
    cut.resize(200);
    const std::string refused = " of pack [root://mod.mod]: DDS file refused: it is cut off at byte 200 of the 384 "
                                "its levels need; ";
    // Each case its own name: the device keeps a texture by its name.
    const struct
    {
        const char* name;
        bool ownThere;
        Bytes packed;
        std::string said;
        bool white;
    } cases[] = {
        {"whole.dds", true, own, "", false},
        {"cut.dds", true, cut, "Texture [cut.dds]" + refused + "the game's own file is read in its place\n", false},
        {"alone.dds", false, cut, "Texture [alone.dds]" + refused + "the game has no file of its own for it\n", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For the third case nothing is written to the game's folder, which leaves the pack's copy
        // as the sole source.
        if (c.ownThere)
            WriteFile(c.name, own);
        ResourceManager& files = GetResourceManager();
        // The pack must be registered before the load, or the load would find the game's own file
        // at once and say nothing.
        ASSERT_NO_FATAL_FAILURE(
            RegisterOneEntryPack(files, files_->Folder(), c.name, std::string(c.packed.begin(), c.packed.end())));
        ::testing::internal::CaptureStderr();
        RefHolder<DAL_Texture2D> texture = Load(c.name);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
        // Unregistered before the assertions, since a failed ASSERT leaves the test and would keep
        // the pack in the shared manager.
        files.UnregisterPack(String("root://mod.mod"));
        ASSERT_TRUE(texture);
        // Width tells the sources apart: the picture is 8 wide, the white fallback 4.
        EXPECT_EQ(texture->GetWidth(), c.white ? 4u : 8u);
    }
}

// One decoder set serves both devices: each file's texels come back as the
// picture's RGBA, and DDS files keep their stored format.
TEST_F(DX11Texture2DTest, FilesLoadAsTheirPicturesRgbaAndDdsKeepsItsFormatAndMips)
{
    const TestPicture picture = TestPicture::Pattern(5, 3, false);
    // A 24-bit BMP stores no alpha, so its texels are expected with alpha 0xFF in every fourth
    // byte.
    TestPicture opaque = picture;
    for (std::size_t i = 3; i < opaque.rgba.size(); i += 4)
        opaque.rgba[i] = 0xFF;
    WriteFile("p.tga", MakeTga(picture, 32));
    WriteFile("p.bmp", MakeBmp24(picture, false));
    WriteFile("p.png", EncodePngRgba(picture));
    WriteFile("p.dds", MakeDds32(picture, true));
    WriteFile("bgra.dds", MakeDds32(picture, false));
    const struct
    {
        const char* name;
        // Refers to the local pictures, which must outlive the table.
        const TestPicture& expected;
        std::uint32_t format;
    } cases[] = {
        {"p.tga", picture, DAL_FORMAT_R8G8B8A8_UNORM}, {"p.bmp", opaque, DAL_FORMAT_R8G8B8A8_UNORM},
        {"p.png", picture, DAL_FORMAT_R8G8B8A8_UNORM}, {"p.dds", picture, DAL_FORMAT_R8G8B8A8_UNORM},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        RefHolder<DAL_Texture2D> texture = Load(test.name);
        ASSERT_EQ(texture->GetWidth(), 5u);
        EXPECT_EQ(DAL_FormatValue(texture->GetFormat()), test.format);
        // 5 x 3 texels of 4 bytes make 60. The odd width also checks that row padding in the files
        // does not reach the texels.
        EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(texture), 60), test.expected.rgba);
    }
    RefHolder<DAL_Texture2D> bgra = Load("bgra.dds");
    EXPECT_EQ(DAL_FormatValue(bgra->GetFormat()), DAL_FORMAT_B8G8R8A8_UNORM);
    // The BGRA file keeps its stored order, so reading it back gives red and blue exchanged
    // against the picture.
    Bytes swapped = picture.rgba;
    for (std::size_t i = 0; i < swapped.size(); i += 4)
        std::swap(swapped[i], swapped[i + 2]);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(bgra), 60), swapped);

    // BC1 with three mips stays compressed; without mipmaps it keeps one.
    DdsDescription bc1;
    bc1.width = 16;
    bc1.height = 8;
    bc1.mipCount = 3;
    bc1.pixelFlags = kDdsFourCC;
    bc1.fourCC = "DXT1";
    // At 8 bytes a block, 16 x 8 texels are 4 x 2 blocks or 64 bytes, 8 x 4 are two blocks or 16,
    // and 4 x 2 still take a whole block of 8. The third mip thus begins at byte 80.
    const Bytes blocks = Numbered(64 + 16 + 8);
    WriteFile("blocks.dds", MakeDds(bc1, blocks));
    RefHolder<DAL_Texture2D> chained = Load("blocks.dds", true);
    EXPECT_EQ(DAL_FormatValue(chained->GetFormat()), DAL_FORMAT_BC1_UNORM);
    EXPECT_EQ(chained->GetMipCount(), 3);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(chained), 8, 2), Bytes(blocks.begin() + 80, blocks.end()));
    EXPECT_EQ(Load("blocks.dds")->GetMipCount(), 1);

    // Mipmaps asked of a picture: the full chain by box filter.
    const TestPicture flat{2, 2, {10, 20, 30, 40, 20, 30, 40, 50, 30, 40, 50, 60, 40, 50, 60, 71}};
    WriteFile("flat.png", EncodePngRgba(flat));
    RefHolder<DAL_Texture2D> filtered = Load("flat.png", true);
    EXPECT_EQ(filtered->GetMipCount(), 2);
    EXPECT_EQ(ReadBack(RefHolder<DAL_Texture>(filtered), 4, 1), (Bytes{25, 35, 45, 55}));
}

TEST_F(DX11Texture2DTest, NamedTexturesAreSharedRevivedUnloadedAndPurgedWithTheirBytes)
{
    WriteFile("shared.bmp", MakeBmp24(TestPicture::Pattern(16, 8, true), false));
    RefHolder<DAL_Texture2D> texture = Load("shared.bmp");
    const std::int64_t loaded = Counted();
    // The 24-bit file is stored as four bytes a texel: 16 * 8 * 4 = 512.
    EXPECT_EQ(loaded, 16 * 8 * 4);
    // Case and slashes make no other texture; mipmaps do.
    EXPECT_EQ(Load("SHARED.BMP").Get(), texture.Get());
    // The texture with mipmaps is a second object. Its temporary holder ends with this statement,
    // which leaves it in the cache as the one released entry.
    EXPECT_NE(Load("shared.bmp", true).Get(), texture.Get());
    EXPECT_EQ(Dx11().GetTextureObjects().named2D.GetReleasedCount(), 1u);
    // An age of 0 purges whatever has been released. The first texture is still held, so its bytes
    // are all that remain counted.
    device_->PurgeUnused(0);
    EXPECT_EQ(Counted(), loaded);

    DAL_DX11_Texture2D& named = Dx2D(texture);
    // Unloading drops the texels and their bytes but keeps the object, which still calls itself
    // ready.
    named.Unload();
    EXPECT_EQ(Counted(), 0);
    EXPECT_TRUE(texture->IsReady());
    // The next bind queues the reload; the loader may finish it before the
    // bind returns, so only the settled state is checked.
    named.GetShaderResourceView();
    // Waiting is needed before the next checks, because until the reload has settled the view may
    // be null and the count still 0.
    named.WaitUntilDone();
    EXPECT_NE(named.GetShaderResourceView(), nullptr);
    EXPECT_EQ(Counted(), loaded);
    device_->ReloadTexture("Shared.bmp");
    // A reload replaces the data, so the old bytes must be taken off the count or the total would
    // double.
    EXPECT_EQ(Counted(), loaded);

    // Released, the texture waits in the cache with its data.
    DAL_DX11_Texture2D* kept = &named;
    texture.Release();
    EXPECT_EQ(Counted(), loaded);
    // One unit short of the limit of 15000, so the purge must leave the texture, and loading by
    // name returns the same object with its data.
    clock_.Advance(14999);
    device_->PurgeUnused(15000);
    EXPECT_EQ(Load("shared.bmp").Get(), kept);
    EXPECT_EQ(Counted(), loaded);
    // The temporary holder from the load has let go again, so with an age of 0 the texture is
    // dropped now, and its bytes with it.
    device_->PurgeUnused(0);
    EXPECT_EQ(Dx11().GetTextureObjects().named2D.GetReleasedCount(), 0u);
    EXPECT_EQ(Counted(), 0);
}
