/*
 * Checks how a framebuffer gathers colour and depth attachments, validates them, clears them in
 * Begin, and in End resolves multisampled targets and asks for mipmaps. The fixture holds the
 * immediate command buffer throughout a test, so GL can be called directly, while Begin receives a
 * recording command buffer whose fields show the viewport, the mipmap requests and a count of what
 * it was told to forget. Results are judged by reading texels back from the textures. Tests that
 * let the command buffer go take it again before they end, because TearDown gives it back.
 */
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Rendertarget.h"
#include "support/FullScreenDraw.h"
#include "support/GlTestTextures.h"
#include "support/HeadlessDevice.h"
#include "support/RecordingCommandbuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
constexpr DAL_Colour kRed{1.0f, 0.0f, 0.0f, 1.0f};
// Read as a little-endian word, so the lowest byte is red and the highest alpha: bytes FF 00 00
// FF.
constexpr std::uint32_t kFramebufferRedTexel = 0xFF0000FFu;
constexpr std::uint32_t kResolvedGreenTexel = 0xFF00FF00u;

class GlslFramebufferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
        // Makes the context current on this thread; the GL calls in the tests and helpers depend
        // on it.
        ASSERT_TRUE(Gl().GetImmediate()->Acquire());
        device_->CreateFramebuffer(&framebuffer_, "scene", 0, 0);
        ASSERT_TRUE(framebuffer_);
    }
    void TearDown() override
    {
        // The framebuffer goes first, while the command buffer is still held and GL objects can be
        // deleted.
        framebuffer_.Release();
        Gl().GetImmediate()->Unacquire();
    }

    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }
    DAL_GLSL_Framebuffer& Framebuffer() { return *static_cast<DAL_GLSL_Framebuffer*>(framebuffer_.Get()); }

    // A render target over a new texture; the texture stays reachable through
    // the returned pointer while the target lives.
    RefHolder<DAL_Rendertarget> MakeTarget(GlTestTexture2D*& texture, std::uint32_t size, std::uint32_t samples,
                                           std::int32_t mipCount = 1)
    {
        texture = new GlTestTexture2D(DAL_FORMAT_R8G8B8A8_UNORM, size, size, mipCount, DAL_MakeMultisample(samples, 0));
        // The holder takes over the raw pointer, so nothing here deletes the texture; the new
        // target keeps it alive after this function returns.
        RefHolder<DAL_Texture> holder = RefHolder<DAL_Texture>::Adopt(texture);
        RefHolder<DAL_Rendertarget> target;
        device_->CreateRendertarget(&target, holder, DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
        return target;
    }
    RefHolder<DAL_DepthStencil> MakeDepth(std::uint32_t size, std::uint32_t samples = 0)
    {
        RefHolder<DAL_DepthStencil> depth;
        device_->CreateDepthStencil(&depth, size, size, DAL_FORMAT_D24_UNORM_S8_UINT, DAL_MakeMultisample(samples, 0));
        return depth;
    }
    bool Begin(bool clearColour, bool clearDepth, bool clearStencil, const DAL_Colour& colour = kRed)
    {
        // One colour for each of the eight slots, since Begin gets a bare pointer with no count.
        std::array<DAL_Colour, 8> colours{};
        colours.fill(colour);
        // Depth 0.25 and stencil 0x5A differ from the usual 1 and 0, so a clear that was skipped
        // or used defaults shows up.
        return Framebuffer().Begin(&commandbuffer_, clearColour, clearDepth, clearStencil, 0.25f, 0x5A, colours.data());
    }
    // Reads level 0 of the texture itself, not the bound framebuffer, so multisampled drawing is
    // invisible here until it has been resolved. The chosen texel is the one at half the count:
    // for 8 by 8 that is index 32, the start of row 4.
    static std::uint32_t TexelOf(GlTestTexture2D& texture)
    {
        std::vector<std::uint32_t> texels(texture.GetWidth() * texture.GetHeight());
        glBindTexture(GL_TEXTURE_2D, texture.GetGLTexture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels[texels.size() / 2];
    }

    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
    RefHolder<DAL_Framebuffer> framebuffer_;
    RecordingCommandbuffer commandbuffer_;
};
} // namespace

TEST_F(GlslFramebufferTest, AColourTextureWithDepthStencilValidatesAndClears)
{
    GlTestTexture2D* texture = nullptr;
    RefHolder<DAL_Rendertarget> target = MakeTarget(texture, 16, 0);
    RefHolder<DAL_DepthStencil> depth = MakeDepth(16);
    ASSERT_TRUE(target);
    ASSERT_TRUE(depth);
    framebuffer_->SetRendertarget(target, 0);
    framebuffer_->SetDepthStencil(depth);
    ASSERT_TRUE(Framebuffer().Validate());
    EXPECT_EQ(Framebuffer().GetWidth(), 16u);
    ASSERT_TRUE(Begin(true, true, true));
    EXPECT_TRUE(Framebuffer().IsBound());
    EXPECT_EQ(commandbuffer_.viewport.right, 16);
    EXPECT_EQ(commandbuffer_.viewport.bottom, 16);
    // One count for a Begin that clears colour, depth and stencil together, not one per buffer.
    EXPECT_EQ(commandbuffer_.forgotten, 1);
    float depthValue = 0.0f;
    GLint stencilValue = 0;
    // These reads use the framebuffer that Begin left bound, so they must come before End.
    glReadPixels(8, 8, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthValue);
    glReadPixels(8, 8, 1, 1, GL_STENCIL_INDEX, GL_INT, &stencilValue);
    // A 24-bit depth buffer stores steps of about 6e-8, so 0.25 comes back well within this
    // tolerance.
    EXPECT_NEAR(depthValue, 0.25f, 1e-5f);
    EXPECT_EQ(stencilValue, 0x5A);
    Framebuffer().End();
    EXPECT_FALSE(Framebuffer().IsBound());
    EXPECT_EQ(TexelOf(*texture), kFramebufferRedTexel);
    EXPECT_EQ(DAL_GLSL_TakeError(), static_cast<GLenum>(GL_NO_ERROR));

    RefHolder<DAL_Resource> attachment;
    framebuffer_->GetColourAttachment(&attachment, 0);
    EXPECT_EQ(attachment.Get(), static_cast<DAL_Resource*>(target.Get()));
    // Slots run from 0 to 7. Asking for slot 8 also empties the holder, which still held the
    // target from the call above.
    framebuffer_->GetColourAttachment(&attachment, 8);
    EXPECT_FALSE(attachment);
    framebuffer_->GetDepthAttachment(&attachment);
    EXPECT_EQ(attachment.Get(), static_cast<DAL_Resource*>(depth.Get()));
}

TEST_F(GlslFramebufferTest, AttachmentsOfDifferentSizesNeverBegin)
{
    GlTestTexture2D* texture = nullptr;
    RefHolder<DAL_Rendertarget> target = MakeTarget(texture, 512, 0);
    framebuffer_->SetRendertarget(target, 0);
    framebuffer_->SetDepthStencil(MakeDepth(256));
    // 512 against 256: a mismatch fails validation, and Begin then binds nothing and leaves no GL
    // framebuffer behind.
    EXPECT_FALSE(Framebuffer().Validate());
    EXPECT_FALSE(Begin(true, false, false));
    EXPECT_FALSE(Framebuffer().IsBound());
    EXPECT_EQ(Framebuffer().GetGLFramebuffer(), 0u);

    framebuffer_->ClearAttachments();
    EXPECT_FALSE(Framebuffer().Validate()) << "nothing attached";
}

TEST_F(GlslFramebufferTest, ADepthOnlyFramebufferReadsNoColour)
{
    RefHolder<DAL_DepthStencil> depth = MakeDepth(8);
    framebuffer_->SetDepthStencil(depth);
    ASSERT_TRUE(Begin(false, true, false));
    // GL_NONE is 0, so starting at -1 keeps a failed query from passing as the right answer.
    GLint readBuffer = -1;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // Desktop GL can call a framebuffer incomplete when its read buffer names a colour attachment
    // that is not there, so a depth-only one has to read from none.
    EXPECT_EQ(readBuffer, GL_NONE);
    Framebuffer().End();
}

// The drawing lands in the 4-sample renderbuffer; End resolves it into the
// texture.
TEST_F(GlslFramebufferTest, MultisampledTargetsResolveIntoTheirTexturesAtEnd)
{
    GlTestTexture2D* texture = nullptr;
    RefHolder<DAL_Rendertarget> target = MakeTarget(texture, 8, 4);
    ASSERT_TRUE(target);
    framebuffer_->SetRendertarget(target, 0);
    // The depth buffer gets the same four samples as the colour target, because GL wants the
    // sample counts of the attached buffers to agree.
    framebuffer_->SetDepthStencil(MakeDepth(8, 4));
    ASSERT_TRUE(Begin(true, true, false));
    EXPECT_EQ(Framebuffer().GetSampleCount(), 4u);
    FullScreenDraw draw;
    ASSERT_TRUE(draw.IsLinked());
    draw.Draw(8, 8);
    // The clear was red and the draw is green, but both went to the renderbuffer, so the texture
    // must not be green yet.
    EXPECT_NE(TexelOf(*texture), kResolvedGreenTexel) << "not resolved before End";
    Framebuffer().End();
    EXPECT_EQ(TexelOf(*texture), kResolvedGreenTexel);
    EXPECT_NE(static_cast<DAL_GLSL_Rendertarget*>(target.Get())->GetResolveFramebuffer(), 0u);

    // Again through the framebuffers made the first time.
    ASSERT_TRUE(Begin(true, false, false));
    Framebuffer().End();
    EXPECT_EQ(TexelOf(*texture), kFramebufferRedTexel);
    EXPECT_EQ(DAL_GLSL_TakeError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlslFramebufferTest, SingleSampleTargetsAreDrawnDirectly)
{
    GlTestTexture2D* texture = nullptr;
    RefHolder<DAL_Rendertarget> target = MakeTarget(texture, 8, 0);
    framebuffer_->SetRendertarget(target, 0);
    ASSERT_TRUE(Begin(true, false, false));
    // Read before End: with a single sample the clear lands in the texture at once, and no resolve
    // framebuffer is made later.
    EXPECT_EQ(TexelOf(*texture), kFramebufferRedTexel);
    Framebuffer().End();
    EXPECT_EQ(static_cast<DAL_GLSL_Rendertarget*>(target.Get())->GetResolveFramebuffer(), 0u);
    // The texture was made with 0 samples, which the framebuffer reports as 1.
    EXPECT_EQ(Framebuffer().GetSampleCount(), 1u);
}

TEST_F(GlslFramebufferTest, AttachmentsDoNotChangeWhileBound)
{
    GlTestTexture2D* texture = nullptr;
    RefHolder<DAL_Rendertarget> target = MakeTarget(texture, 8, 0);
    framebuffer_->SetRendertarget(target, 0);
    // With no clears asked for, Begin still builds and binds the GL framebuffer.
    ASSERT_TRUE(Begin(false, false, false));
    const GLuint built = Framebuffer().GetGLFramebuffer();
    // Three changes in a row that must be ignored while bound: the target stays, the depth slot
    // stays empty, and the GL framebuffer keeps its name and its validated state.
    framebuffer_->SetDepthStencil(MakeDepth(8));
    framebuffer_->SetRendertarget(RefHolder<DAL_Rendertarget>(), 0);
    framebuffer_->ClearAttachments();
    RefHolder<DAL_Resource> attachment;
    framebuffer_->GetColourAttachment(&attachment, 0);
    EXPECT_EQ(attachment.Get(), static_cast<DAL_Resource*>(target.Get()));
    framebuffer_->GetDepthAttachment(&attachment);
    EXPECT_FALSE(attachment);
    EXPECT_EQ(Framebuffer().GetGLFramebuffer(), built);
    EXPECT_TRUE(Framebuffer().IsValidated());
    Framebuffer().End();

    // Unbound, a change throws the GL framebuffer away.
    framebuffer_->SetDepthStencil(MakeDepth(8));
    EXPECT_EQ(Framebuffer().GetGLFramebuffer(), 0u);
    EXPECT_FALSE(Framebuffer().IsValidated());
}

TEST_F(GlslFramebufferTest, ClearsOutsideTheEightAttachmentsOrOnSlicesDoNothing)
{
    GlTestTexture2D* texture = nullptr;
    RefHolder<DAL_Rendertarget> target = MakeTarget(texture, 8, 0);
    framebuffer_->SetRendertarget(target, 0);
    ASSERT_TRUE(Begin(true, false, false));
    const DAL_Colour green{0.0f, 1.0f, 0.0f, 1.0f};
    // Slot 8 is one past the last, and the next call names slice 1. Neither may touch the texture
    // or raise the forgotten count.
    Framebuffer().ClearColor(green, 8, 0);
    Framebuffer().ClearColor(green, 0, 1);
    EXPECT_EQ(commandbuffer_.forgotten, 1);
    EXPECT_EQ(TexelOf(*texture), kFramebufferRedTexel);
    Framebuffer().ClearColor(green, 0, 0);
    EXPECT_EQ(commandbuffer_.forgotten, 2);
    EXPECT_EQ(TexelOf(*texture), kResolvedGreenTexel);
    Framebuffer().End();
    // After End the same valid arguments do nothing, so the texel stays green.
    Framebuffer().ClearColor(kRed, 0, 0);
    EXPECT_EQ(TexelOf(*texture), kResolvedGreenTexel) << "not bound";
}

TEST_F(GlslFramebufferTest, EndAsksForMipmapsOfTexturesThatWantThem)
{
    GlTestTexture2D* texture = nullptr;
    // Four levels make the full chain for this size: 8, 4, 2 and 1.
    RefHolder<DAL_Rendertarget> target = MakeTarget(texture, 8, 0, 4);
    texture->SetAutoMipmaps(true);
    // Slots 0 and 1 stay empty, so End has to look past them to find the texture.
    framebuffer_->SetRendertarget(target, 2);
    ASSERT_TRUE(Begin(false, false, false));
    // The request belongs to End, once drawing is finished; Begin must not make it.
    EXPECT_TRUE(commandbuffer_.mipmapped.empty());
    Framebuffer().End();
    ASSERT_EQ(commandbuffer_.mipmapped.size(), 1u);
    EXPECT_EQ(commandbuffer_.mipmapped[0], texture);
}

// The window's framebuffer counts one sample and clears the window.
TEST_F(GlslFramebufferTest, TheBackbufferClearsTheWindow)
{
    DAL_GLSL_Framebuffer* backbuffer = Gl().GetInternalBackbuffer();
    ASSERT_NE(backbuffer, nullptr);
    EXPECT_STREQ(backbuffer->GetName(), "$InternalBackbuffer$");
    EXPECT_TRUE(backbuffer->IsBackbuffer());
    EXPECT_EQ(backbuffer->GetSampleCount(), 1u);
    EXPECT_EQ(backbuffer->GetWidth(), 64u);
    std::array<DAL_Colour, 8> colours{};
    colours.fill(kRed);
    ASSERT_TRUE(backbuffer->Begin(&commandbuffer_, true, false, false, 1.0f, 0, colours.data()));
    backbuffer->End();
    // The window is read with the command buffer let go. It is taken again at the end so that
    // TearDown's Unacquire has its match.
    Gl().GetImmediate()->Unacquire();
    std::vector<std::uint32_t> pixels(64 * 64);
    ASSERT_TRUE(device_->ReadBackbuffer(pixels.data(), 64, 64, 0));
    // Row 32, column 32 of the 64 by 64 window, index 2080.
    EXPECT_EQ(pixels[64 * 32 + 32], kFramebufferRedTexel);
    ASSERT_TRUE(Gl().GetImmediate()->Acquire());
}

// Objects still held when the device goes are destroyed with it.
TEST_F(GlslFramebufferTest, TheDeviceDestroysWhatIsStillHeld)
{
    GlTestTexture2D* texture = nullptr;
    // Four samples give the target a renderbuffer and a resolve framebuffer as well, so the device
    // has more kinds of GL object to clean up.
    framebuffer_->SetRendertarget(MakeTarget(texture, 8, 4), 0);
    ASSERT_TRUE(Begin(true, false, false));
    Framebuffer().End();
    RefHolder<DAL_VertexBuffer> buffer;
    device_->CreateVertexBuffer(&buffer, 16, false, false, 2, 0, nullptr);
    // Detach empties the holder without giving up its reference, so these objects still count as
    // held when the device goes, and no holder touches them afterwards.
    buffer.Detach();
    framebuffer_.Detach();
    Gl().GetImmediate()->Unacquire();
    device_.reset();
    // The counter is static and can be read with no device alive.
    EXPECT_EQ(DAL_GLSL_Device::GetTextureMemoryCounter(), 0u);
    // TearDown uses the device and its command buffer, so a new one must stand in place of the one
    // destroyed. The framebuffer holder is empty by now.
    device_ = CreateHeadlessDevice(window_);
    ASSERT_NE(device_, nullptr);
    ASSERT_TRUE(Gl().GetImmediate()->Acquire());
}
