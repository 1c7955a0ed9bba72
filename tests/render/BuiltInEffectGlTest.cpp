#include "TempFolder.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "support/BuiltInEffects.h"
#include "support/DrawingDevice.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// One vertex input: its semantic, index and float count.
struct VertexInput
{
    const char* semantic;
    std::uint8_t index;
    std::uint32_t floats;
};

DAL_FormatWord FloatFormat(std::uint32_t floats)
{
    switch (floats)
    {
    case 2:
        return DAL_FORMAT_R32G32_FLOAT;
    case 3:
        return DAL_FORMAT_R32G32B32_FLOAT;
    default:
        return DAL_FORMAT_R32G32B32A32_FLOAT;
    }
}

// Two triangles over the whole target: clip position and texture
// coordinates, v rising with y.
const std::vector<float> kFullScreenQuad = {
    -1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, //
    -1, 1,  0, 1, 1, -1, 1, 0, 1,  1, 1, 1,
};
const std::vector<VertexInput> kQuadInputs = {{"POSITION", 0, 2}, {"TEXCOORD", 0, 2}};

// The full-screen quad as 2D-layer vertices: position at depth 0, both
// coordinate pairs the same, white.
std::vector<float> InterfaceQuad()
{
    std::vector<float> vertices;
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
    {
        const float* v = &kFullScreenQuad[at];
        vertices.insert(vertices.end(), {v[0], v[1], 0, v[2], v[3], v[2], v[3], 1, 1, 1, 1});
    }
    return vertices;
}
const std::vector<VertexInput> kInterfaceInputs = {{"POSITION", 0, 3}, {"TEXCOORD", 0, 4}, {"COLOR", 0, 4}};
const std::vector<float> kIdentityRows = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::uint8_t Channel(std::uint32_t texel, int channel)
{
    return static_cast<std::uint8_t>(texel >> (8 * channel));
}

// Every channel of the texel within one step of the expected value (0-255).
::testing::AssertionResult TexelNear(std::uint32_t texel, const std::vector<double>& expected)
{
    for (int channel = 0; channel < 4; ++channel)
    {
        if (std::abs(Channel(texel, channel) - expected[channel]) > 1.01)
            return ::testing::AssertionFailure() << "channel " << channel << " is " << int{Channel(texel, channel)}
                                                 << ", expected " << expected[channel];
    }
    return ::testing::AssertionSuccess();
}

class BuiltInEffectGlTest : public DrawingDevice
{
protected:
    void SetUp() override
    {
        DrawingDevice::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // An empty resource root: every effect comes from the table.
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        EffectManager::Instance().SetDevice(device_.get());
    }

    void TearDown() override
    {
        EffectManager::Instance().DestroyAll();
        EffectManager::Instance().SetDevice(nullptr);
        DrawingDevice::TearDown();
    }

    EffectPass* Pass(const char* effectName, const char* technique, const char* pass)
    {
        effect_ = EffectManager::Instance().GetEffect(effectName);
        if (!effect_)
            return nullptr;
        EffectTechnique* found = effect_->FindTechnique(technique);
        return found != nullptr ? found->FindPass(pass) : nullptr;
    }

    void SetFloat4(const char* name, float x, float y, float z, float w)
    {
        if (EffectParameter* parameter = Parameter(name))
            parameter->SetFloat4(x, y, z, w);
    }
    void SetTexture(const char* name, const RefHolder<DAL_Texture>& texture)
    {
        EffectParameter* parameter = Parameter(name);
        EXPECT_TRUE(parameter != nullptr && parameter->SetTexture(texture)) << name;
    }
    // Rows of a 4x4 matrix.
    void SetMatrix(const char* name, const std::vector<float>& rows)
    {
        if (EffectParameter* parameter = Parameter(name))
            parameter->SetMatrix(rows.data());
    }
    EffectParameter* Parameter(const char* name)
    {
        EffectParameter* parameter = effect_->FindParameter(name);
        EXPECT_NE(parameter, nullptr) << name;
        return parameter;
    }

    // A texture of size x size texels (R | G << 8 | B << 16 | A << 24,
    // bottom row first).
    RefHolder<DAL_Texture> Texture(const std::vector<std::uint32_t>& texels, std::uint32_t size,
                                   DAL_FormatWord format = DAL_FORMAT_R8G8B8A8_UNORM)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, size, size, 1, format, false, false, false, false, 0, 0);
        EXPECT_TRUE(texture && texture->Upload(0, texels.data(), format, size * 4));
        return RefHolder<DAL_Texture>(texture);
    }

    // The pass's draw of the vertices into a target cleared to the colour.
    std::vector<std::uint32_t> Draw(EffectPass& pass, const std::vector<VertexInput>& inputs,
                                    const std::vector<float>& vertices, const DAL_Colour& clear = {0, 0, 0, 0})
    {
        const Target target = MakeTarget();
        DrawInto(target, pass, inputs, vertices, clear);
        return Texels(target.texture);
    }

    void DrawInto(const Target& target, EffectPass& pass, const std::vector<VertexInput>& inputs,
                  const std::vector<float>& vertices, const DAL_Colour& clear = {0, 0, 0, 0})
    {
        std::vector<DAL_VertexElement> elements;
        std::uint32_t stride = 0;
        for (const VertexInput& input : inputs)
        {
            elements.push_back(MakeVertexElement(0, input.semantic, input.index, FloatFormat(input.floats), stride));
            stride += input.floats * 4;
        }
        RefHolder<DAL_VertexDeclaration> layout;
        device_->CreateVertexDeclaration(&layout, elements.data(), static_cast<std::uint32_t>(elements.size()));
        RefHolder<DAL_VertexBuffer> buffer;
        device_->CreateVertexBuffer(&buffer, static_cast<std::uint32_t>(vertices.size() * sizeof(float)), false,
                                    false, 1, 0, vertices.data());
        EXPECT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &clear));
        commandbuffer_->SetVertexDeclaration(layout);
        commandbuffer_->SetVertexBuffer(buffer, 0, stride);
        pass.Begin(commandbuffer_, false);
        pass.Commit();
        commandbuffer_->Draw(static_cast<std::uint32_t>(vertices.size() * 4 / stride), 0);
        pass.End();
        commandbuffer_->EndFramebuffer();
    }

    // A four-float colour target with its framebuffer.
    Target FloatTarget()
    {
        Target target;
        device_->CreateTexture2D(&target.texture, kSize, kSize, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, true, false,
                                 false, 0, 0);
        RefHolder<DAL_Rendertarget> rendertarget;
        device_->CreateRendertarget(&rendertarget, RefHolder<DAL_Texture>(target.texture),
                                    DAL_FORMAT_R32G32B32A32_FLOAT, 0, 0);
        device_->CreateFramebuffer(&target.framebuffer, "float target", 0, 0);
        target.framebuffer->SetRendertarget(rendertarget, 0);
        return target;
    }

    // The four floats of the texel at (x, y), counted from the bottom left.
    static std::vector<float> FloatTexel(const Target& target, std::uint32_t x, std::uint32_t y)
    {
        std::vector<float> values(std::size_t{kSize} * kSize * 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*target.texture).GetGLTexture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, values.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        const auto first = values.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * kSize + x) * 4);
        return {first, first + 4};
    }

    std::vector<std::uint32_t> DrawQuad(EffectPass& pass) { return Draw(pass, kQuadInputs, kFullScreenQuad); }

    TempFolder folder_;
    RefHolder<Effect> effect_;
};

TEST_F(BuiltInEffectGlTest, EveryPassOfEveryOpenGlFileLinksAndBindsEveryUniform)
{
    const std::uint32_t files = ForEachBuiltInPass(
        "glsl", [](const Effect& effect, EffectPass& pass, const std::string& where) {
        ASSERT_TRUE(pass.GetLinkedShader()) << where;
        ExpectEveryVariableHasAParameter(effect, pass.GetLinkedShader().Get(), where);
    });
    EXPECT_EQ(files * 2, EmbeddedEffectTable::GetCount());
}

TEST_F(BuiltInEffectGlTest, DrawQuadCopiesAFloatTextureExactlyAndScalesIntegersBy255)
{
    std::vector<std::uint32_t> source(std::size_t{kSize} * kSize);
    for (std::size_t index = 0; index < source.size(); ++index)
        source[index] = static_cast<std::uint32_t>(index * 2654435761u) | 0xFF000000u;
    EffectPass* copy = Pass("DrawQuad.efo", "RenderQuad", "p0");
    ASSERT_NE(copy, nullptr);
    SetFloat4("IN_Viewport", 1, 1, 0, 0);
    SetTexture("IN_TextureFlt", Texture(source, kSize));
    EXPECT_EQ(DrawQuad(*copy), source);

    // Unsigned 255 is 1.0, 51 is 0.2.
    EffectPass* integers = Pass("DrawQuad.efo", "RenderQuad", "p1");
    ASSERT_NE(integers, nullptr);
    SetTexture("IN_TextureUInt", Texture({0xFF00FF33u}, 1, DAL_FORMAT_R8G8B8A8_UINT));
    const std::vector<std::uint32_t> texels = DrawQuad(*integers);
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, 10, 10), {51, 255, 0, 255}));
}
TEST_F(BuiltInEffectGlTest, VolumesAddOverlappingTrianglesOntoTheTarget)
{
    EffectPass* pass = Pass("DrawVolumes.efo", "RenderVolumes", "p0");
    ASSERT_NE(pass, nullptr);
    SetMatrix("IN_CameraProjectionMatrix", kIdentityRows);
    // The lower-left triangle twice, in a quarter red and a tenth green.
    std::vector<float> vertices;
    for (int copy = 0; copy < 2; ++copy)
    {
        for (std::size_t at = 0; at < kLowerLeftTriangle.size(); at += 3)
            vertices.insert(vertices.end(),
                            {kLowerLeftTriangle[at], kLowerLeftTriangle[at + 1], 0, 1, 0.25f, 0.1f, 0, 0.5f});
    }
    const DAL_Colour grey{0.2f, 0.2f, 0.2f, 1.0f};
    const std::vector<std::uint32_t> texels = Draw(*pass, {{"POSITION", 0, 4}, {"COLOR", 0, 4}}, vertices, grey);
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, 4, 4), {0.7 * 255, 0.4 * 255, 0.2 * 255, 0.5 * 255}));
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, kSize - 4, kSize - 4), {51, 51, 51, 255}));
}

TEST_F(BuiltInEffectGlTest, DepthResolveGivesViewSpaceDepthAndCopiesColour)
{
    // A standard projection from 1 to 100, as rows, and its inverse.
    const float n = 1.0f;
    const float f = 100.0f;
    const float a = -(f + n) / (f - n);
    const float b = -2.0f * f * n / (f - n);
    const std::vector<float> inverse = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1 / b, 0, 0, -1, a / b};

    EffectPass* depth = Pass("DepthResolve.efo", "RenderDepthLinear", "p2");
    ASSERT_NE(depth, nullptr);
    SetFloat4("IN_Viewport", 1, 1, 0, 0);
    SetMatrix("IN_ProjectionMatrixInv", inverse);
    // The near plane (stored 0) gives minus the near distance; a stored
    // depth d gives -b / (2d - 1 + a).
    for (const std::uint8_t stored : {std::uint8_t{0}, std::uint8_t{128}, std::uint8_t{250}})
    {
        const float clipZ = 2.0f * stored / 255.0f - 1.0f;
        const float viewZ = stored == 0 ? -n : -b / (clipZ + a);
        SetTexture("IN_DepthTexture", Texture({stored}, 1));
        const Target target = FloatTarget();
        DrawInto(target, *depth, kQuadInputs, kFullScreenQuad);
        for (float value : FloatTexel(target, 10, 10))
            EXPECT_NEAR(value, viewZ, std::abs(viewZ) * 1e-3f) << int{stored};
    }

    EffectPass* copy = Pass("DepthResolve.efo", "RenderDepthLinear", "cpy");
    ASSERT_NE(copy, nullptr);
    SetTexture("IN_ColorTexture", Texture({0x80402010u}, 1));
    EXPECT_EQ(TexelAt(DrawQuad(*copy), kSize, 30, 30), 0x80402010u);

    // The multisampled passes exist only for Direct3D 11: a GL caller finds
    // none and draws nothing.
    EXPECT_EQ(Pass("DepthResolve.efo", "RenderDepthLinear", "p1"), nullptr);
    EXPECT_EQ(Pass("DepthResolve.efo", "RenderDepthLinear", "p3"), nullptr);
}

TEST_F(BuiltInEffectGlTest, PlanarShadowBlurKeepsAUniformMaskAndTheFinalPassDarkensByIt)
{
    const std::uint32_t mask = 0xFF000040u;
    for (const char* axis : {"p0", "p1"})
    {
        EffectPass* blur = Pass("DrawPlanarShadows.efo", "RenderPost", axis);
        ASSERT_NE(blur, nullptr) << axis;
        SetFloat4("IN_Viewport", 1, 1, 0, 0);
        SetFloat4("IN_Texture0Size", 8, 8, 1 / 8.0f, 1 / 8.0f);
        SetTexture("IN_Texture0", Texture(std::vector<std::uint32_t>(64, mask), 8));
        const std::vector<std::uint32_t> texels = DrawQuad(*blur);
        for (const std::uint32_t x : {0u, 1u, 31u, 62u, 63u})
            EXPECT_EQ(TexelAt(texels, kSize, x, 17), mask) << axis << " at " << x;
    }

    EffectPass* darken = Pass("DrawPlanarShadows.efo", "RenderFinal", "p0");
    ASSERT_NE(darken, nullptr);
    SetMatrix("IN_CameraProjectionMatrix", kIdentityRows);
    SetFloat4("IN_ShdCtrl", 1.0f, 0.5f, 0.0f, 0.8f);
    SetTexture("IN_Texture0", Texture({mask}, 1));
    std::vector<float> receiver;
    for (std::size_t at = 0; at < kFullScreenQuad.size(); at += 4)
        receiver.insert(receiver.end(), {kFullScreenQuad[at], kFullScreenQuad[at + 1], 0});
    // Blended over black: the colour times the alpha, whose own channel
    // takes the source.
    const double alpha = (1.0 - 0x40 / 255.0) * 0.8;
    const std::vector<std::uint32_t> texels = Draw(*darken, {{"POSITION", 0, 3}}, receiver);
    EXPECT_TRUE(TexelNear(TexelAt(texels, kSize, 40, 20), {alpha * 255, alpha * 0.5 * 255, 0, alpha * 255}));
}

class InterfaceEffectGlTest : public BuiltInEffectGlTest
{
protected:
    // The pass over the whole target with T0 and T1 each one texel.
    std::uint32_t DrawInterface(const char* passName, std::uint32_t texel0, std::uint32_t texel1 = 0xFFFFFFFFu)
    {
        EffectPass* pass = Pass("DrawInterface.efo", "RenderGUI", passName);
        EXPECT_NE(pass, nullptr) << passName;
        if (pass == nullptr)
            return 0;
        SetFloat4("IN_Viewport", 1, 1, 0, 0);
        SetFloat4("IN_ZBiasScale", 0, 0, 0, 0);
        SetMatrix("IN_GlobalMatrix", kIdentityRows);
        SetTexture("IN_Texture0", Texture({texel0}, 1));
        SetTexture("IN_Texture1", Texture({texel1}, 1));
        return TexelAt(Draw(*pass, kInterfaceInputs, InterfaceQuad()), kSize, 20, 20);
    }
};

TEST_F(InterfaceEffectGlTest, KillTakesTheKeyColourOutAndKeepsAColourTwoStepsAway)
{
    const std::uint32_t key = 0xFFC08040u;
    Pass("DrawInterface.efo", "RenderGUI", "DrawSimpleKill");
    SetFloat4("IN_KillColor", 0x40 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f, 1);
    EXPECT_TRUE(TexelNear(DrawInterface("DrawSimpleKill", key), {0x40, 0x80, 0xC0, 0}));
    EXPECT_TRUE(TexelNear(DrawInterface("DrawSimpleKill", key + 2), {0x42, 0x80, 0xC0, 255}));
}

TEST_F(InterfaceEffectGlTest, MaskTintsByTheColoursThatTheSecondTextureWeighs)
{
    Pass("DrawInterface.efo", "RenderGUI", "DrawMask");
    SetFloat4("IN_PColor0", 0.2f, 0.4f, 0.6f, 0.5f);
    SetFloat4("IN_PColor1", 1, 1, 1, 1);
    SetFloat4("IN_PColor2", 1, 1, 1, 1);
    SetFloat4("IN_PColor3", 1, 1, 1, 1);
    EXPECT_TRUE(TexelNear(DrawInterface("DrawMask", 0xFFFFFFFFu, 0x000000FFu), {51, 102, 153, 255}));
}

TEST_F(InterfaceEffectGlTest, GrayWeighsTheChannelsAndKeepsAlpha)
{
    const double gray = 0.2125 * 200 + 0.7154 * 100 + 0.0721 * 50;
    EXPECT_TRUE(TexelNear(DrawInterface("DrawSimpleGray", 0x803264C8u), {gray, gray, gray, 128}));
}
} // namespace
