/*
 * Checks the CPU-side texture handles a device gives out: by name, from a stream of encoded bytes,
 * and from raw texels. The fixture's helpers wrap those device calls and return a
 * reference-counted holder, and Handles reaches the table whose count shows how many handles are
 * registered. Loads that fail still give a ready handle with no pixels, while a missing stream or
 * an empty name gives no handle at all. The asynchronous case blocks the loader first, so that the
 * unloaded state can be seen.
 */
#include "core/MemoryStream.h"
#include "dal/DAL_PixelTextureHandle.h"
#include "support/BlockingJob.h"
#include "support/DX11TestDevice.h"
#include "support/TextureSandbox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Both device kinds make their handles through one shared path; every
// case runs on each.
class TextureHandleTest : public TextureSandbox, public ::testing::WithParamInterface<DAL_DeviceKind>
{
protected:
    void SetUp() override
    {
        TextureSandbox::SetUp();
        if (GetParam() != DAL_DEVICE_DX11)
            return;
        // The device made by the base goes first. Assigning over it would build the new one on
        // window_ while the old one still lives.
        device_.reset();
        // Override priority makes the hint win over a video driver set in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        device_ = CreateDX11Device(window_, 0, 0);
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override
    {
        TextureSandbox::TearDown();
        // Runs after the base has torn down, so the dummy driver does not carry over into a later
        // OpenGL case.
        SDL_ResetHints();
    }

    DAL_TextureHandles& Handles()
    {
        return GetParam() == DAL_DEVICE_DX11 ? AsDX11(device_).GetTextureHandles() : Gl().GetTextureObjects().handles;
    }
    RefHolder<DAL_TextureHandle> ByName(const char* name, bool async)
    {
        RefHolder<DAL_TextureHandle> handle;
        device_->GetTextureHandle(&handle, name, async);
        return handle;
    }
    RefHolder<DAL_TextureHandle> FromBytes(const Bytes& bytes)
    {
        // The stream is gone when this returns, so the handle has to hold its own decoded texels
        // by then.
        MemoryStream stream;
        EXPECT_TRUE(stream.Open(bytes.data(), bytes.size(), OpenMode::kRead));
        RefHolder<DAL_TextureHandle> handle;
        device_->CreateTextureHandleFromStream(&handle, &stream);
        return handle;
    }
};
} // namespace

TEST_P(TextureHandleTest, AsynchronousRequestsForOneNameShareOneLoad)
{
    const TestPicture picture = TestPicture::Pattern(5, 4, false);
    WriteFile("shared.tga", MakeTga(picture, 32));
    BlockingJob blocker;
    // Without the block the load could finish before the checks below see an unready handle.
    blocker.HoldLoader();
    RefHolder<DAL_TextureHandle> first = ByName("shared.tga", true);
    // Differs from the first name in case only and must still find the same handle.
    RefHolder<DAL_TextureHandle> second = ByName("SHARED.tga", true);
    ASSERT_EQ(first.Get(), second.Get());
    // One reference for each of the two holders; the pending load adds none to this count.
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_FALSE(first->IsReady());
    EXPECT_EQ(first->GetWidth(), 0u);
    EXPECT_EQ(first->GetPixels(), nullptr);
    blocker.Open();
    ASSERT_TRUE(first->WaitReady());
    ASSERT_EQ(first->GetWidth(), 5u);
    EXPECT_EQ(Bytes(first->GetPixels(), first->GetPixels() + picture.rgba.size()), picture.rgba);
    EXPECT_EQ(Handles().Count(), 1u);
}

TEST_P(TextureHandleTest, UnreadableNamesGiveReadyEmptyHandlesSharedWhileAlive)
{
    // PNG bytes under a .jpeg name. The same encoding decodes from a stream in the next test, but
    // a load by this name yields nothing.
    WriteFile("picture.jpeg", EncodePngRgba(TestPicture::Pattern(2, 2, true)));
    for (const char* name : {"missing.png", "picture.jpeg"})
    {
        SCOPED_TRACE(name);
        RefHolder<DAL_TextureHandle> handle = ByName(name, false);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(handle->IsReady());
        EXPECT_EQ(handle->GetWidth(), 0u);
        EXPECT_EQ(handle->GetPixels(), nullptr);
        // The temporary holder finds the handle that is still held, so the failed load's handle is
        // shared too.
        EXPECT_EQ(ByName(name, false).Get(), handle.Get());
    }
    // Released for good: the next request makes a new handle.
    EXPECT_EQ(Handles().Count(), 0u);
}

TEST_P(TextureHandleTest, StreamsAreDecodedByTheirFirstBytesAndLeftUntouched)
{
    const TestPicture picture = TestPicture::Pattern(3, 2, true);
    const struct
    {
        const char* name;
        Bytes bytes;
        bool decodes;
    } cases[] = {
        {"bmp", MakeBmp24(picture, false), true},
        {"png", EncodePngRgba(picture), true},
        {"dds", MakeDds32(picture, false), true},
        {"tga", MakeTga(picture, 24), true},
        {"one byte", Bytes{'B'}, false},
        {"bmp signature only", Bytes{'B', 'M'}, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Kept for comparison: a decoder that reorders rows or channels must not do so in the
        // caller's buffer.
        const Bytes original = test.bytes;
        RefHolder<DAL_TextureHandle> handle = FromBytes(test.bytes);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(handle->IsReady());
        EXPECT_STREQ(handle->GetName(), "<memory>");
        EXPECT_EQ(handle->GetNameHash(), DAL_PixelTextureHandle::kMemoryKey);
        EXPECT_EQ(test.bytes, original);
        if (!test.decodes)
        {
            EXPECT_EQ(handle->GetPixels(), nullptr);
            continue;
        }
        ASSERT_NE(handle->GetPixels(), nullptr);
        EXPECT_EQ(Bytes(handle->GetPixels(), handle->GetPixels() + picture.rgba.size()), picture.rgba);
    }
    RefHolder<DAL_TextureHandle> none;
    // Unlike undecodable bytes, which give an empty handle, a null stream leaves the holder itself
    // empty.
    device_->CreateTextureHandleFromStream(&none, nullptr);
    EXPECT_FALSE(none);
}

TEST_P(TextureHandleTest, RawPixelHandlesCopyOrZeroTheirTexels)
{
    const Bytes source{1, 2, 3, 4, 5, 6, 7, 8};
    RefHolder<DAL_TextureHandle> copied;
    device_->CreateTextureHandle(&copied, 2, 1, source.data());
    ASSERT_TRUE(copied->IsReady());
    EXPECT_EQ(Bytes(copied->GetPixels(), copied->GetPixels() + 8), source);

    RefHolder<DAL_TextureHandle> blank;
    device_->CreateTextureHandle(&blank, 3, 2, nullptr);
    ASSERT_NE(blank->GetPixels(), nullptr);
    EXPECT_EQ(Bytes(blank->GetPixels(), blank->GetPixels() + 24), Bytes(24, 0));

    // 65536 x 65536 texels of 4 bytes do not fit: no texels, no overflowed block.
    RefHolder<DAL_TextureHandle> huge;
    // In 32 bits 65536 * 65536 wraps to 0, so the size needs wider arithmetic or a check before
    // allocating. The width must read 0 as well, to agree with the null pixels.
    device_->CreateTextureHandle(&huge, 65536, 65536, nullptr);
    EXPECT_EQ(huge->GetPixels(), nullptr);
    EXPECT_EQ(huge->GetWidth(), 0u);
}

// An empty name hashes like the memory handles' key, and must not hand out
// one of them (a screenshot's pixels, say).
TEST_P(TextureHandleTest, AnEmptyNameGivesNoHandle)
{
    RefHolder<DAL_TextureHandle> memory;
    device_->CreateTextureHandle(&memory, 4, 2, nullptr);
    ASSERT_TRUE(memory);
    EXPECT_STREQ(memory->GetName(), "<memory>");
    EXPECT_EQ(memory->GetWidth() * memory->GetHeight() * 4, 32u);
    EXPECT_FALSE(ByName("", false));
    EXPECT_FALSE(ByName(nullptr, true));
    // The one entry is the memory handle, so the refused names registered nothing.
    EXPECT_EQ(Handles().Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothDevices, TextureHandleTest, ::testing::Values(DAL_DEVICE_GLSL, DAL_DEVICE_DX11),
                         [](const ::testing::TestParamInfo<DAL_DeviceKind>& info) {
                             // GoogleTest puts this text into the test's name, so it may hold no
                             // spaces or punctuation.
                             return info.param == DAL_DEVICE_DX11 ? "Direct3D11" : "OpenGL";
                         });
