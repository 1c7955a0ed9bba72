/*
 * Checks the render targets, depth-stencils and renderbuffers that the device makes: their size
 * per mip level, cube faces, stencil bits, real sample counts, memory accounting and what is
 * refused. A refused request leaves the caller's holder empty, and the device's own object counts
 * show that nothing stayed behind. The fixture holds the immediate command buffer so that the
 * tests can query GL directly. The last test lets it go on purpose, to read a texture with no
 * context current.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencil.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceInfo.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_Renderbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Rendertarget.h"
#include "support/GlTestTextures.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace
{
class GlslRenderTargetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
        ASSERT_TRUE(Gl().GetImmediate()->Acquire());
    }
    void TearDown() override { Gl().GetImmediate()->Unacquire(); }

    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }

    // Takes over the raw texture pointer, so callers can pass a new object inline. When the target
    // is refused, the returned holder is empty and this function's own hold on the texture ends
    // with it.
    RefHolder<DAL_Rendertarget> MakeTarget(DAL_Texture* texture, std::uint32_t mip, std::uint32_t face,
                                           DAL_FormatWord format = DAL_FORMAT_R8G8B8A8_UNORM)
    {
        RefHolder<DAL_Texture> holder = RefHolder<DAL_Texture>::Adopt(texture);
        RefHolder<DAL_Rendertarget> target;
        device_->CreateRendertarget(&target, holder, format, mip, face);
        return target;
    }
    // A plain downcast without a check, so the target must not be empty; the tests assert that
    // first.
    static const DAL_GLSL_Rendertarget& AsGl(const RefHolder<DAL_Rendertarget>& target)
    {
        return *static_cast<const DAL_GLSL_Rendertarget*>(target.Get());
    }
    // Asks GL for the samples actually stored, not what the wrapper claims. Starting at -1 makes a
    // failed query differ from plain storage, and the binding is put back to 0.
    static GLint Samples(GLuint renderbuffer)
    {
        GLint samples = -1;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return samples;
    }

    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
};
} // namespace

TEST_F(GlslRenderTargetsTest, ALevelsSizeHalvesPerLevelButNeverReachesZero)
{
    struct Case
    {
        std::uint32_t mip;
        std::uint32_t width;
        std::uint32_t height;
    };
    // Sizes shift right by the level, with 1 as the floor: level 3 of 1000 by 30 gives 125 by 3,
    // and level 5 gives 31 by 1 because 30 >> 5 is 0.
    for (const Case& c : {Case{0, 1000, 30}, Case{3, 125, 3}, Case{5, 31, 1}, Case{9, 1, 1}})
    {
        RefHolder<DAL_Rendertarget> target =
            MakeTarget(new GlTestTexture2D(DAL_FORMAT_R8G8B8A8_UNORM, 1000, 30, 10, 0), c.mip, 0);
        ASSERT_TRUE(target) << c.mip;
        EXPECT_EQ(target->GetWidth(), c.width);
        EXPECT_EQ(target->GetHeight(), c.height);
        EXPECT_EQ(target->GetMip(), c.mip);
        EXPECT_EQ(AsGl(target).GetGLTarget(), GLenum{GL_TEXTURE_2D});
    }
    // Ten levels are numbered 0 to 9, so level 10 is the first one refused.
    EXPECT_FALSE(MakeTarget(new GlTestTexture2D(DAL_FORMAT_R8G8B8A8_UNORM, 1000, 30, 10, 0), 10, 0));
    // The targets from the loop died with each pass, and the refused one must not have been
    // registered.
    EXPECT_EQ(Gl().GetRendertargets().Count(), 0u);
}

TEST_F(GlslRenderTargetsTest, FacesAreCheckedForCubesAndIgnoredFor2D)
{
    RefHolder<DAL_Rendertarget> face5 = MakeTarget(new GlTestTextureCube(DAL_FORMAT_R8G8B8A8_UNORM, 16, 2), 1, 5);
    ASSERT_TRUE(face5);
    EXPECT_EQ(face5->GetWidth(), 8u);
    EXPECT_EQ(face5->GetHeight(), 8u);
    EXPECT_EQ(face5->GetSlice(), 5u);
    // GL numbers the cube faces upwards from positive X, so face 5 is the last, negative Z; face 6
    // below does not exist.
    EXPECT_EQ(AsGl(face5).GetGLTarget(), GLenum{GL_TEXTURE_CUBE_MAP_NEGATIVE_Z});
    EXPECT_FALSE(MakeTarget(new GlTestTextureCube(DAL_FORMAT_R8G8B8A8_UNORM, 16, 2), 0, 6));

    RefHolder<DAL_Rendertarget> flat = MakeTarget(new GlTestTexture2D(DAL_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 0), 0, 3);
    ASSERT_TRUE(flat);
    // The face of 3 is dropped for a 2D texture and reported as slice 0, not refused.
    EXPECT_EQ(flat->GetSlice(), 0u);
    RefHolder<DAL_Resource> texture;
    flat->GetTexture(&texture);
    EXPECT_EQ(texture->GetKind(), DAL_KIND_TEXTURE2D);
    EXPECT_EQ(flat->GetMultisample(), 0u);
}

TEST_F(GlslRenderTargetsTest, DepthFormatsReportTheirStencilBits)
{
    RefHolder<DAL_DepthStencil> packed;
    device_->CreateDepthStencil(&packed, 32, 16, DAL_FORMAT_D24_UNORM_S8_UINT, 0);
    ASSERT_TRUE(packed);
    EXPECT_EQ(static_cast<DAL_GLSL_DepthStencil*>(packed.Get())->GetStencilBits(), 8u);
    EXPECT_EQ(packed->GetWidth(), 32u);
    EXPECT_EQ(packed->GetHeight(), 16u);
    EXPECT_EQ(packed->GetKind(), DAL_KIND_DEPTHSTENCIL);
    // Float depth depends on the driver, so this part runs only where the feature is present.
    if (Gl().HasFeatures(kDAL_GLSL_FeatureFloatDepth, 0))
    {
        RefHolder<DAL_DepthStencil> floating;
        device_->CreateDepthStencil(&floating, 32, 16, DAL_FORMAT_D32_FLOAT, 0);
        ASSERT_TRUE(floating);
        EXPECT_EQ(static_cast<DAL_GLSL_DepthStencil*>(floating.Get())->GetStencilBits(), 0u);
    }
    // A render target over a depth texture must report stencil bits as well; the GL format triple
    // is given because the texture holds depth, not colour.
    RefHolder<DAL_Rendertarget> depthTexture =
        MakeTarget(new GlTestTexture2D(DAL_FORMAT_D24_UNORM_S8_UINT, 8, 8, 1, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL,
                                       GL_UNSIGNED_INT_24_8),
                   0, 0, DAL_FORMAT_D24_UNORM_S8_UINT);
    ASSERT_TRUE(depthTexture);
    EXPECT_EQ(AsGl(depthTexture).GetStencilBits(), 8u);
}

// Two or more samples use multisampled storage; one sample is plain.
TEST_F(GlslRenderTargetsTest, RenderbufferStorageFollowsTheSampleCount)
{
    // Only the difference from this starting value is checked, so anything the device already
    // counts does not matter.
    const std::uint64_t before = device_->GetTextureMemory();
    RefHolder<DAL_Renderbuffer> single;
    RefHolder<DAL_Renderbuffer> multi;
    device_->CreateRenderbuffer(&single, 16, 16, DAL_FORMAT_R8G8B8A8_UNORM, DAL_MakeMultisample(1, 0));
    device_->CreateRenderbuffer(&multi, 16, 16, DAL_FORMAT_R8G8B8A8_UNORM, DAL_MakeMultisample(4, 0));
    ASSERT_TRUE(single);
    ASSERT_TRUE(multi);
    // GL reports 0 samples for storage made without multisampling, even though one sample was
    // asked for.
    EXPECT_EQ(Samples(static_cast<DAL_GLSL_Renderbuffer*>(single.Get())->GetGLRenderbuffer()), 0);
    // GL may round a sample count up, so more than four is also right.
    EXPECT_GE(Samples(static_cast<DAL_GLSL_Renderbuffer*>(multi.Get())->GetGLRenderbuffer()), 4);
    EXPECT_EQ(multi->GetMultisample(), DAL_MakeMultisample(4, 0));
    // One level each, whatever the samples.
    EXPECT_EQ(device_->GetTextureMemory() - before, 2u * 16u * 16u * 4u);
    single.Release();
    multi.Release();
    // Releasing the last holder takes the bytes off the count at once.
    EXPECT_EQ(device_->GetTextureMemory(), before);
}

TEST_F(GlslRenderTargetsTest, UnsupportedFormatsAndSampleCountsMakeNothing)
{
    // Twice the maximum, so it is out of range on whatever driver runs the test.
    const std::uint32_t tooMany = DAL_MakeMultisample(device_->GetMaxSampleCount() * 2, 0);
    RefHolder<DAL_Renderbuffer> colour;
    // The sample count is plain here, so the three-channel format alone causes the refusal; the
    // next call swaps that round.
    device_->CreateRenderbuffer(&colour, 8, 8, DAL_FORMAT_R8G8B8_UNORM, 0);
    EXPECT_FALSE(colour);
    device_->CreateRenderbuffer(&colour, 8, 8, DAL_FORMAT_R8G8B8A8_UNORM, tooMany);
    EXPECT_FALSE(colour);
    RefHolder<DAL_DepthStencil> depth;
    device_->CreateDepthStencil(&depth, 8, 8, DAL_FORMAT_R8G8B8A8_UNORM, 0);
    EXPECT_FALSE(depth);
    EXPECT_FALSE(MakeTarget(new GlTestTexture2D(DAL_FORMAT_R8G8B8A8_UNORM, 8, 8, 1, tooMany), 0, 0));
    // Refused requests must not leave half-made objects in the device's lists.
    EXPECT_EQ(Gl().GetRenderbuffers().Count(), 0u);
    EXPECT_EQ(Gl().GetDepthStencils().Count(), 0u);
}

// A multisampled texture is drawn through a multisampled renderbuffer, also
// with a single sample.
TEST_F(GlslRenderTargetsTest, MultisampledTexturesGetAMultisampledRenderbuffer)
{
    EXPECT_TRUE(device_->IsFormatSupported(DAL_FORMAT_R8G8B8A8_UNORM, DAL_USAGE_RENDERTARGET_TEXTURE,
                                           DAL_MakeMultisample(4, 0)));
    // One sample packed into a multisample word is not the same as a word of 0: it still gets its
    // own renderbuffer, while the plain texture at the end gets none.
    for (std::uint32_t samples : {1u, 4u})
    {
        RefHolder<DAL_Rendertarget> target =
            MakeTarget(new GlTestTexture2D(DAL_FORMAT_R8G8B8A8_UNORM, 8, 8, 1, DAL_MakeMultisample(samples, 0)), 0, 0);
        ASSERT_TRUE(target) << samples;
        EXPECT_EQ(AsGl(target).GetSampleCount(), samples);
        const GLuint renderbuffer = AsGl(target).GetMultisampleRenderbuffer();
        ASSERT_NE(renderbuffer, 0u);
        EXPECT_GE(Samples(renderbuffer), static_cast<GLint>(samples));
    }
    RefHolder<DAL_Rendertarget> plain = MakeTarget(new GlTestTexture2D(DAL_FORMAT_R8G8B8A8_UNORM, 8, 8, 1, 0), 0, 0);
    EXPECT_EQ(AsGl(plain).GetMultisampleRenderbuffer(), 0u);
}

TEST_F(GlslRenderTargetsTest, ATargetTextureReadsBackWhatWasDrawnOnceTheCommandBufferIsLetGo)
{
    RefHolder<DAL_Texture2D> texture;
    // A texture made by the device itself, unlike the test textures used above, because
    // ReadTextureData is under test too.
    device_->CreateTexture2D(&texture, 8, 8, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false, false, 0, 0);
    ASSERT_TRUE(texture);
    RefHolder<DAL_Rendertarget> target;
    device_->CreateRendertarget(&target, RefHolder<DAL_Texture>(texture), DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
    RefHolder<DAL_Framebuffer> framebuffer;
    device_->CreateFramebuffer(&framebuffer, "ReadBack", 0, 0);
    ASSERT_TRUE(target && framebuffer);
    framebuffer->SetRendertarget(target, 0);
    // As bytes these become 63.75, 127.5, 191.25 and 255, which round to the 64, 128, 191 and 255
    // expected below.
    const DAL_Colour clear{0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_TRUE(Gl().GetImmediate()->BeginFramebuffer(framebuffer, true, false, false, 1.0f, 0, &clear));
    Gl().GetImmediate()->EndFramebuffer();

    // With no command buffer owned, no context is current on this thread:
    // the read must still reach the texture.
    Gl().GetImmediate()->Unacquire();
    // Filled with 7, which is none of the expected values, so texels that the read skips are
    // noticed.
    std::vector<std::uint8_t> texels(8 * 8 * 4, 7);
    EXPECT_TRUE(device_->ReadTextureData(texels.data(), RefHolder<DAL_Texture>(texture), 0, 0, 0));
    EXPECT_EQ(texels[0], 64);
    EXPECT_EQ(texels[1], 128);
    EXPECT_EQ(texels[2], 191);
    EXPECT_EQ(texels[3], 255);
    // The red byte of the last texel, at offset 252, shows that the read covered the whole image.
    EXPECT_EQ(texels[texels.size() - 4], 64);
    // Taken again so that TearDown has something to give back.
    ASSERT_TRUE(Gl().GetImmediate()->Acquire());
}
