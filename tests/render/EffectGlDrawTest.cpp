/*
 * Effects are loaded from GLSL documents and drawn on a real device, and the resulting pixels are
 * read back. The fixture writes the effect files, points the resource manager at them and gives
 * the effect manager its device before a test asks for an effect. Drawing then runs through each
 * pass of a technique into one cleared target, so parameter values, texture aliases and blending
 * all show in the colour of a texel. One test covers a pixel shader the driver rejects and the
 * message it causes.
 */
#include "TempFolder.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "support/DrawingDevice.h"
#include "support/EffectXml.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace EffectXml;

// Positions pass through untransformed, so the vertices are given directly in clip space.
constexpr const char* kVertexGlsl = "#version 150\n"
                                    "in vec3 POSITION;\n"
                                    "void main() { gl_Position = vec4(POSITION, 1.0); }\n";

// Fills with one colour parameter; its lines keep their layout in the file.
std::string FillGlsl(const char* parameter)
{
    return std::string("#version 150\n"
                       "uniform vec4 _") +
           parameter +
           ";\n"
           "out vec4 FragmentOUT_0;\n"
           "void main()\n"
           "{\n"
           "    FragmentOUT_0 = _" +
           parameter + ";\n}\n";
}

// The first pass fills the triangle with "IN_Colour", the second adds
// "IN_Tint" on top of it.
std::string TwoPassEffect()
{
    const std::string vertex = GlslStage("VertexShader", kVertexGlsl);
    // Both passes share these states; only the blend state and the fill parameter differ between
    // them.
    const std::string states = "<DepthStencilState DepthEnable=\"0\"/><RasterizerState CullMode=\"0\"/>";
    return Document(
        Parameter("IN_Colour", 4, 16, Float4Raw(1, 0, 0, 1)) + Parameter("IN_Tint", 4, 16) +
        Technique("Draw", Pass("p0", vertex + GlslStage("PixelShader", FillGlsl("IN_Colour")) + states +
                                         "<BlendState BlendEnable=\"0\"/>") +
                              Pass("p1", vertex + GlslStage("PixelShader", FillGlsl("IN_Tint")) + states +
                                             "<BlendState BlendEnable=\"1\" ColorBlendSrc=\"1\" ColorBlendDst=\"1\" "
                                             "AlphaBlendSrc=\"1\" AlphaBlendDst=\"1\"/>")));
}

// Fills with the middle of the texture that the sampler's alias target
// names.
std::string SamplingEffect()
{
    const std::string pixel = "#version 150\n"
                              "uniform sampler2D _IN_Sampler0;\n"
                              "out vec4 FragmentOUT_0;\n"
                              "void main() { FragmentOUT_0 = texture(_IN_Sampler0, vec2(0.5, 0.5)); }\n";
    // The shader knows only the sampler, while tests set the texture. The alias attribute connects
    // the two by name, and it names a parameter that is declared further down, so the link cannot
    // depend on the order of declaration.
    return Document(
        Parameter("IN_Sampler0", 15, 0, {},
                  "DALAliasTarget=\"IN_Texture0\" DALMinFilter=\"1\" DALMagFilter=\"1\" DALMipFilter=\"0\"") +
        Parameter("IN_Texture0", 22, 0) +
        Technique("Draw", Pass("p0", GlslStage("VertexShader", kVertexGlsl) + GlslStage("PixelShader", pixel) +
                                         "<RasterizerState CullMode=\"0\"/>")));
}

class EffectGlDrawTest : public DrawingDevice
{
protected:
    void SetUp() override
    {
        DrawingDevice::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would go on with a device that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        // The folder must exist before the files are written into it, and the root must be set
        // before an effect is requested.
        std::filesystem::create_directories(folder_.PathOf("Shaders"));
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        folder_.Write("Shaders/TwoPass.efo.GLSL", TwoPassEffect());
        folder_.Write("Shaders/Sampling.efo.GLSL", SamplingEffect());
        // The manager gets a bare pointer and does not own the device, so TearDown has to take it
        // back.
        EffectManager::Instance().SetDevice(device_.get());
    }

    void TearDown() override
    {
        // The manager outlives each test. Its effects go while the device still exists, then the
        // pointer is cleared, and only then does the base tear the device down.
        EffectManager::Instance().DestroyAll();
        EffectManager::Instance().SetDevice(nullptr);
        DrawingDevice::TearDown();
    }

    // A target cleared to the colour, to be sampled.
    RefHolder<DAL_Texture> Filled(const DAL_Colour& colour)
    {
        const Target target = MakeTarget(4);
        // Nothing is drawn: opening the framebuffer with the clear flag and closing it again is
        // enough to fill the texture.
        EXPECT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &colour));
        commandbuffer_->EndFramebuffer();
        // The holder keeps the texture alive after the local target has gone out of scope.
        return RefHolder<DAL_Texture>(target.texture);
    }

    // Every pass over the lower-left triangle into a cleared target.
    std::vector<std::uint32_t> Draw(EffectTechnique& technique)
    {
        const Target target = MakeTarget();
        const DAL_Colour black{0.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &black));
        commandbuffer_->SetVertexDeclaration(PositionLayout());
        // The stride of 12 bytes is one position of three floats. Layout and buffer are set once
        // and serve every pass.
        commandbuffer_->SetVertexBuffer(Positions(kLowerLeftTriangle), 0, 12);
        // The target is not cleared between passes, which lets a later pass blend over what an
        // earlier one left.
        for (std::uint32_t index = 0; index < technique.GetPassCount(); ++index)
        {
            EffectPass& pass = *technique.GetPass(index);
            pass.Begin(commandbuffer_, false);
            // Commit comes after Begin and before the draw, because it carries the current
            // parameter values to the program.
            pass.Commit();
            commandbuffer_->Draw(3, 0);
            pass.End();
        }
        // The framebuffer has to be closed before its texels are read.
        commandbuffer_->EndFramebuffer();
        return Texels(target.texture);
    }

    TempFolder folder_;
};

TEST_F(EffectGlDrawTest, ATwoPassEffectFromItsFileDrawsAndRedrawsWithNewValues)
{
    RefHolder<Effect> effect = EffectManager::Instance().GetEffect("TwoPass.efo");
    ASSERT_TRUE(effect);
    EffectTechnique* technique = effect->FindTechnique("Draw");
    ASSERT_NE(technique, nullptr);
    ASSERT_EQ(technique->GetPassCount(), 2u);
    // The tint has no value in the file. Its alpha of 0 leaves the alpha of the first pass
    // unchanged when the two are added.
    effect->FindParameter("IN_Tint")->SetFloat4(0, 0, 1, 0);

    std::vector<std::uint32_t> texels = Draw(*technique);
    EXPECT_TRUE(technique->GetPass(0)->GetLinkedShader());
    // Red (1, 0, 0, 1) plus blue (0, 0, 1, 0) gives (1, 0, 1, 1), stored with red in the lowest
    // byte: 0xFFFF00FF. The texel in the opposite corner lies outside the triangle and keeps the
    // clear value.
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), 0xFFFF00FFu);
    EXPECT_EQ(TexelAt(texels, kSize, kSize - 4, kSize - 4), 0u);

    // A changed value reaches the program at the next commit.
    effect->FindParameter("IN_Colour")->SetFloat4(0, 1, 0, 1);
    texels = Draw(*technique);
    // Green replaces red while the tint stays, so the sum is (0, 1, 1, 1), or 0xFFFFFF00.
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), 0xFFFFFF00u);
}

TEST_F(EffectGlDrawTest, ANewTextureReachesTheProgramThroughTheSamplersAlias)
{
    RefHolder<Effect> effect = EffectManager::Instance().GetEffect("Sampling.efo");
    ASSERT_TRUE(effect);
    EffectTechnique& technique = *effect->FindTechnique("Draw");
    EffectParameter& texture = *effect->FindParameter("IN_Texture0");

    // The texture parameter is set, never the sampler. The second colour shows that the alias is
    // followed again for each draw and not fixed at the first.
    texture.SetTexture(Filled(kDrawRed));
    EXPECT_EQ(TexelAt(Draw(technique), kSize, 4, 4), kRedTexel);
    texture.SetTexture(Filled(kDrawBlue));
    EXPECT_EQ(TexelAt(Draw(technique), kSize, 4, 4), kBlueTexel);
}
// A pixel shader that does not compile leaves its pass without it, and the
// compiler's words reach stderr with the effect's file and pass.
TEST_F(EffectGlDrawTest, AShaderThatDoesNotCompileIsNamedWithTheEffectsFile)
{
    folder_.Write(
        "Shaders/Broken.efo.GLSL",
        Document(Technique("Draw", Pass("p0", GlslStage("VertexShader", kVertexGlsl) +
                                                  GlslStage("PixelShader", "#version 150\nvoid main() { x; }\n")))));
    RefHolder<Effect> effect = EffectManager::Instance().GetEffect("Broken.efo");
    // The effect loads even though its shader is bad; the error appears only once the pass binds
    // its resources, which is why the capture surrounds that call.
    ASSERT_TRUE(effect);
    EffectPass& pass = *effect->FindTechnique("Draw")->GetPass(0);
    ::testing::internal::CaptureStderr();
    pass.BindResources();
    const std::string error = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(pass.GetPixelShader());
    EXPECT_TRUE(pass.GetVertexShader());
    // The driver's words for the undeclared name follow the line.
    const std::size_t header = error.find("The pixel shader does not compile:\n");
    ASSERT_NE(header, std::string::npos) << error;
    // 35 is the length of the header line with its line break. The driver's text is cut out before
    // searching, because "pixel" in the surrounding messages contains an x too and would satisfy
    // the check by itself.
    const std::string log = error.substr(header + 35, error.find("Effect \"") - header - 35);
    EXPECT_NE(log.find('x'), std::string::npos) << error;
    EXPECT_NE(
        error.find("Effect \"Shaders/Broken.efo.GLSL\": the pixel shader of pass \"Broken.efo:Draw:p0\" is refused"),
        std::string::npos)
        << error;
}
} // namespace
