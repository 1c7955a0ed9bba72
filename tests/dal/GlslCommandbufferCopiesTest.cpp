/*
 * Checks that copies made through the command buffer arrive in GL: texture to texture, buffer to
 * buffer and begun framebuffer to texture level, along with mip generation and fences. The fixture
 * builds on DrawingDevice, which supplies the device, the command buffer and render targets. A
 * test makes a source with known content, has it copied and reads the result back, often with
 * plain GL calls. A refused copy shows as a false return or as a destination left unchanged.
 */
#include "dal/Device_OpenGL/DAL_GLSL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "support/DrawingDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace
{
constexpr std::uint32_t kCopiedGreenTexel = 0xFF00FF00u;

class GlslCommandbufferCopiesTest : public DrawingDevice
{
protected:
    RefHolder<DAL_Texture2D> Texture(std::uint32_t size, DAL_FormatWord format, bool dynamic, bool staging,
                                     std::uint32_t mipCount = 1)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, size, size, mipCount, format, dynamic, false, false, staging, 0, 0);
        return texture;
    }
    // The lower-left triangle in red over blue, drawn into a new target.
    Target DrawnTarget()
    {
        // The framebuffer is still begun on return, so the caller can copy from it while it is
        // current, and must call EndFramebuffer itself before it begins another.
        Target target = MakeTarget();
        UseTriangles(kLowerLeftTriangle, kDrawRed);
        commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &kDrawBlue);
        commandbuffer_->Draw(3, 0);
        return target;
    }
    bool Copy(const RefHolder<DAL_Texture2D>& destination, const RefHolder<DAL_Texture2D>& source)
    {
        return commandbuffer_->CopyTexture(RefHolder<DAL_Texture>(destination), RefHolder<DAL_Texture>(source));
    }
    // Reads through the copy target because binding an index buffer to its own target would change
    // the vertex array that is bound. The size must not exceed the buffer's, or GL raises an error
    // and the bytes stay zero.
    static std::vector<std::uint8_t> BufferBytes(GLuint buffer, std::uint32_t size)
    {
        std::vector<std::uint8_t> bytes(size);
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, size, bytes.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return bytes;
    }
};
} // namespace

// The usual read-back: a render target, which keeps no copy of its pixels in
// memory, into a staging texture that is then locked for reading.
TEST_F(GlslCommandbufferCopiesTest, ARenderedTargetCopiesIntoAStagingTextureThatLocksForReading)
{
    Target target = DrawnTarget();
    commandbuffer_->EndFramebuffer();
    RefHolder<DAL_Texture2D> staging = Texture(kSize, DAL_FORMAT_R8G8B8A8_UNORM, false, true);
    ASSERT_TRUE(staging);
    ASSERT_TRUE(Copy(staging, target.texture));

    std::uint32_t pitch = 0;
    const auto* locked = static_cast<const std::uint32_t*>(staging->Lock(kDAL_LockRead, 0, &pitch));
    ASSERT_NE(locked, nullptr);
    // Rows must be packed at four bytes a texel, because the next line reads kSize * kSize texels
    // in one run and would take in padding otherwise.
    EXPECT_EQ(pitch, kSize * 4u);
    const std::vector<std::uint32_t> lockedTexels(locked, locked + kSize * kSize);
    staging->Unlock(0);
    EXPECT_EQ(TexelAt(lockedTexels, kSize, 4, 4), kRedTexel);
    EXPECT_EQ(TexelAt(lockedTexels, kSize, 60, 60), kBlueTexel);
    EXPECT_EQ(Texels(staging), Texels(target.texture));
}

// A texture's GL image is what counts: the destination's image is set from
// the copy, not only its memory.
TEST_F(GlslCommandbufferCopiesTest, ADynamicTextureCopiesItsImageIntoAnother)
{
    RefHolder<DAL_Texture2D> source = Texture(4, DAL_FORMAT_R8G8B8A8_UNORM, true, false);
    RefHolder<DAL_Texture2D> destination = Texture(4, DAL_FORMAT_R8G8B8A8_UNORM, true, false);
    ASSERT_TRUE(source && destination);
    std::array<std::uint32_t, 16> green;
    green.fill(kCopiedGreenTexel);
    ASSERT_TRUE(source->Upload(0, green.data(), DAL_FORMAT_R8G8B8A8_UNORM, 16));
    ASSERT_TRUE(Copy(destination, source));
    const std::vector<std::uint32_t> texels = Texels(destination);
    EXPECT_EQ(texels, std::vector<std::uint32_t>(green.begin(), green.end()));
}

TEST_F(GlslCommandbufferCopiesTest, CompressedLevelsCopyAsStored)
{
    RefHolder<DAL_Texture2D> source = Texture(8, DAL_FORMAT_BC1_UNORM, true, false);
    RefHolder<DAL_Texture2D> destination = Texture(8, DAL_FORMAT_BC1_UNORM, false, false);
    ASSERT_TRUE(source && destination);
    // An 8 by 8 BC1 level is 2 by 2 blocks of 8 bytes, which gives 32 bytes in all and the pitch
    // of 16 passed to Upload for one row of blocks.
    std::array<std::uint8_t, 32> blocks{};
    // Steps of 7 stay within a byte up to 31 * 7 = 217, so all the values differ and a block
    // copied to the wrong place shows.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(source->Upload(0, blocks.data(), DAL_FORMAT_BC1_UNORM, 16));
    ASSERT_TRUE(Copy(destination, source));
    std::array<std::uint8_t, 32> copied{};
    glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*destination).GetGLTexture());
    // Asks for the stored blocks and not for decoded texels, so the comparison is byte for byte.
    // GL writes the whole level, which the array must have room for.
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, copied.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(copied, blocks);
}

TEST_F(GlslCommandbufferCopiesTest, TexturesThatDoNotMatchAreNotCopied)
{
    RefHolder<DAL_Texture2D> source = Texture(8, DAL_FORMAT_R8G8B8A8_UNORM, false, false);
    RefHolder<DAL_Texture2D> named;
    device_->LoadTexture2D(&named, "missing/picture.png", false, false);
    ASSERT_TRUE(named && named->IsReady());
    RefHolder<DAL_TextureCUBE> cube;
    device_->CreateTextureCUBE(&cube, 8, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0);
    // Against the 8 by 8 single-level source these differ in size, channel order and mip count;
    // then come the loaded texture and the source itself, which cannot be its own destination.
    const RefHolder<DAL_Texture2D> refused[] = {
        Texture(16, DAL_FORMAT_R8G8B8A8_UNORM, false, false),
        Texture(8, DAL_FORMAT_B8G8R8A8_UNORM, false, false),
        Texture(8, DAL_FORMAT_R8G8B8A8_UNORM, false, false, 2),
        named,
        source,
    };
    for (const RefHolder<DAL_Texture2D>& destination : refused)
        EXPECT_FALSE(Copy(destination, source));
    EXPECT_FALSE(commandbuffer_->CopyTexture(RefHolder<DAL_Texture>(cube), RefHolder<DAL_Texture>(source)));
    EXPECT_FALSE(commandbuffer_->CopyTexture(RefHolder<DAL_Texture>(source), nullptr));
    // A matching destination is accepted from the same source, which shows that the refusals did
    // not come from the source.
    EXPECT_TRUE(Copy(Texture(8, DAL_FORMAT_R8G8B8A8_UNORM, false, false), source));
}

TEST_F(GlslCommandbufferCopiesTest, BuffersOfEqualSizeCopyWhole)
{
    const std::array<std::uint8_t, 8> bytes{1, 2, 3, 4, 5, 6, 7, 8};
    RefHolder<DAL_VertexBuffer> source;
    RefHolder<DAL_VertexBuffer> destination;
    RefHolder<DAL_VertexBuffer> larger;
    device_->CreateVertexBuffer(&source, 8, false, false, 1, 0, bytes.data());
    device_->CreateVertexBuffer(&destination, 8, true, false, 1, 0, nullptr);
    device_->CreateVertexBuffer(&larger, 16, true, false, 1, 0, nullptr);
    EXPECT_TRUE(commandbuffer_->CopyVertexBuffer(destination, source));
    const auto& glDestination = static_cast<DAL_GLSL_VertexBuffer&>(*destination);
    // GetCurrentName is read after the copy, so the bytes come from the GL buffer that the
    // destination holds by then.
    EXPECT_EQ(BufferBytes(glDestination.GetCurrentName(), 8), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_FALSE(commandbuffer_->CopyVertexBuffer(larger, source));
    EXPECT_FALSE(commandbuffer_->CopyVertexBuffer(destination, destination));
    ASSERT_NE(destination->Lock(kDAL_LockWrite, 0), nullptr);
    EXPECT_FALSE(commandbuffer_->CopyVertexBuffer(destination, source));
    destination->Unlock();

    RefHolder<DAL_IndexBuffer> indices;
    RefHolder<DAL_IndexBuffer> indexCopy;
    device_->CreateIndexBuffer(&indices, 8, DAL_FORMAT_R16_UINT, false, false, 1, bytes.data());
    device_->CreateIndexBuffer(&indexCopy, 8, DAL_FORMAT_R16_UINT, true, false, 1, nullptr);
    EXPECT_TRUE(commandbuffer_->CopyIndexBuffer(indexCopy, indices));
    EXPECT_EQ(BufferBytes(static_cast<DAL_GLSL_IndexBuffer&>(*indexCopy).GetCurrentName(), 8),
              std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(GlslCommandbufferCopiesTest, TheFramebufferCopiesIntoATextureLevelOfItsSize)
{
    Target target = DrawnTarget();
    RefHolder<DAL_Texture2D> same = Texture(kSize, DAL_FORMAT_R8G8B8A8_UNORM, false, false);
    RefHolder<DAL_Texture2D> smaller = Texture(kSize / 2, DAL_FORMAT_R8G8B8A8_UNORM, false, false);
    // Twice kSize with two levels, so level 1 has the framebuffer's size although level 0 does
    // not.
    RefHolder<DAL_Texture2D> larger = Texture(kSize * 2, DAL_FORMAT_R8G8B8A8_UNORM, false, false, 2);
    // The copy calls below give no result to check, so the refusal for the half-sized texture is
    // seen by comparing its texels before and after.
    const std::vector<std::uint32_t> smallerBefore = Texels(smaller);
    // The copies run while the framebuffer is still begun, since it is their source;
    // EndFramebuffer follows them.
    commandbuffer_->CopyFramebufferToTexture(RefHolder<DAL_Texture>(same), 0, 0, 0);
    commandbuffer_->CopyFramebufferToTexture(RefHolder<DAL_Texture>(smaller), 0, 0, 0);
    commandbuffer_->CopyFramebufferToTexture(RefHolder<DAL_Texture>(larger), 0, 1, 0);
    commandbuffer_->EndFramebuffer();
    const std::vector<std::uint32_t> drawn = Texels(target.texture);
    // Makes sure the triangle was drawn, or the comparisons below could match two blank images.
    EXPECT_EQ(TexelAt(drawn, kSize, 4, 4), kRedTexel);
    EXPECT_EQ(Texels(same), drawn);
    EXPECT_EQ(Texels(smaller), smallerBefore);
    std::vector<std::uint32_t> level1(kSize * kSize);
    glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*larger).GetGLTexture());
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(level1, drawn);
}

// Asked for, or at the end of the framebuffer for a texture that makes its
// mips itself.
TEST_F(GlslCommandbufferCopiesTest, GeneratedMipsFollowTheDrawnLevel)
{
    for (const bool autoMipmaps : {false, true})
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, kSize, kSize, 0, DAL_FORMAT_R8G8B8A8_UNORM, false, true, autoMipmaps,
                                 false, 0, 0);
        ASSERT_TRUE(texture);
        RefHolder<DAL_Rendertarget> rendertarget;
        device_->CreateRendertarget(&rendertarget, RefHolder<DAL_Texture>(texture), DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
        RefHolder<DAL_Framebuffer> framebuffer;
        device_->CreateFramebuffer(&framebuffer, "mips", 0, 0);
        framebuffer->SetRendertarget(rendertarget, 0);
        // Nothing is drawn: the clear to red alone fills level 0, and the smaller levels can turn
        // red only by being generated from it.
        ASSERT_TRUE(commandbuffer_->BeginFramebuffer(framebuffer, true, false, false, 1.0f, 0, &kDrawRed));
        commandbuffer_->EndFramebuffer();
        if (!autoMipmaps)
            commandbuffer_->GenerateMips(RefHolder<DAL_Texture>(texture));
        // Level 5 is kSize halved five times, so the four texels fit a 2 by 2 level from a kSize
        // of 64. Starting at zero keeps an unwritten level from passing.
        std::array<std::uint32_t, 4> level5{};
        glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*texture).GetGLTexture());
        glGetTexImage(GL_TEXTURE_2D, 5, GL_RGBA, GL_UNSIGNED_BYTE, level5.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ(level5, (std::array<std::uint32_t, 4>{kRedTexel, kRedTexel, kRedTexel, kRedTexel})) << autoMipmaps;
    }
}

TEST_F(GlslCommandbufferCopiesTest, FencesArePassedOnceTheGpuGetsThere)
{
    DAL_Commandbuffer::Fence fence = commandbuffer_->InsertFence();
    ASSERT_NE(fence, nullptr);
    commandbuffer_->WaitFence(fence);
    // WaitFence by itself is not taken as proof that the fence has passed; Finish returns once GL
    // has done everything before it, so the status must be signalled.
    commandbuffer_->Finish();
    GLint status = 0;
    glGetSynciv(static_cast<GLsync>(fence), GL_SYNC_STATUS, sizeof(status), nullptr, &status);
    EXPECT_EQ(status, GL_SIGNALED);
    commandbuffer_->DeleteFence(fence);
    EXPECT_FALSE(glIsSync(static_cast<GLsync>(fence)));

    // Waiting on the calling thread needs no finish to pass the fence.
    fence = commandbuffer_->InsertFence();
    ASSERT_NE(fence, nullptr);
    commandbuffer_->WaitFenceOnCpu(fence);
    glGetSynciv(static_cast<GLsync>(fence), GL_SYNC_STATUS, sizeof(status), nullptr, &status);
    EXPECT_EQ(status, GL_SIGNALED);
    commandbuffer_->DeleteFence(fence);
}
