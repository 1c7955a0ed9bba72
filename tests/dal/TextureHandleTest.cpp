#include "core/MemoryStream.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureHandle.h"
#include "support/BlockingJob.h"
#include "support/TextureSandbox.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class TextureHandleTest : public TextureSandbox
{
protected:
    RefHolder<DAL_TextureHandle> ByName(const char* name, bool async)
    {
        RefHolder<DAL_TextureHandle> handle;
        device_->GetTextureHandle(&handle, name, async);
        return handle;
    }
    RefHolder<DAL_TextureHandle> FromBytes(const Bytes& bytes)
    {
        MemoryStream stream;
        EXPECT_TRUE(stream.Open(bytes.data(), bytes.size(), OpenMode::kRead));
        RefHolder<DAL_TextureHandle> handle;
        device_->CreateTextureHandleFromStream(&handle, &stream);
        return handle;
    }
};
} // namespace

TEST_F(TextureHandleTest, AsynchronousRequestsForOneNameShareOneLoad)
{
    const TestPicture picture = TestPicture::Pattern(5, 4, false);
    WriteFile("shared.tga", MakeTga(picture, 32));
    BlockingJob blocker;
    blocker.HoldLoader();
    RefHolder<DAL_TextureHandle> first = ByName("shared.tga", true);
    RefHolder<DAL_TextureHandle> second = ByName("SHARED.tga", true);
    ASSERT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_FALSE(first->IsReady());
    EXPECT_EQ(first->GetWidth(), 0u);
    EXPECT_EQ(first->GetPixels(), nullptr);
    blocker.Open();
    ASSERT_TRUE(first->WaitReady());
    ASSERT_EQ(first->GetWidth(), 5u);
    EXPECT_EQ(Bytes(first->GetPixels(), first->GetPixels() + picture.rgba.size()), picture.rgba);
    EXPECT_EQ(Gl().GetTextureObjects().handles.Count(), 1u);
}

TEST_F(TextureHandleTest, UnreadableNamesGiveReadyEmptyHandlesSharedWhileAlive)
{
    WriteFile("picture.jpeg", EncodePngRgba(TestPicture::Pattern(2, 2, true)));
    for (const char* name : {"missing.png", "picture.jpeg"})
    {
        SCOPED_TRACE(name);
        RefHolder<DAL_TextureHandle> handle = ByName(name, false);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(handle->IsReady());
        EXPECT_EQ(handle->GetWidth(), 0u);
        EXPECT_EQ(handle->GetPixels(), nullptr);
        EXPECT_EQ(ByName(name, false).Get(), handle.Get());
    }
    // Released for good: the next request makes a new handle.
    EXPECT_EQ(Gl().GetTextureObjects().handles.Count(), 0u);
}

TEST_F(TextureHandleTest, StreamsAreDecodedByTheirFirstBytesAndLeftUntouched)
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
        const Bytes original = test.bytes;
        RefHolder<DAL_TextureHandle> handle = FromBytes(test.bytes);
        ASSERT_TRUE(handle);
        EXPECT_TRUE(handle->IsReady());
        EXPECT_STREQ(handle->GetName(), "<memory>");
        EXPECT_EQ(handle->GetNameHash(), DAL_GLSL_TextureHandle::kMemoryKey);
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
    device_->CreateTextureHandleFromStream(&none, nullptr);
    EXPECT_FALSE(none);
}

TEST_F(TextureHandleTest, RawPixelHandlesCopyOrZeroTheirTexels)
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
    device_->CreateTextureHandle(&huge, 65536, 65536, nullptr);
    EXPECT_EQ(huge->GetPixels(), nullptr);
    EXPECT_EQ(huge->GetWidth(), 0u);
}
