#pragma once

#include "TempFolder.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "support/DrawingDevice.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// One vertex input: its semantic, index and float count.
struct VertexInput
{
    const char* semantic;
    std::uint8_t index;
    std::uint32_t floats;
};

inline DAL_FormatWord FloatFormat(std::uint32_t floats)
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
inline const std::vector<float> kFullScreenQuad = {
    -1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, //
    -1, 1,  0, 1, 1, -1, 1, 0, 1,  1, 1, 1,
};
inline const std::vector<VertexInput> kQuadInputs = {{"POSITION", 0, 2}, {"TEXCOORD", 0, 2}};

inline const std::vector<float> kIdentityRows = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

inline std::uint8_t Channel(std::uint32_t texel, int channel)
{
    return static_cast<std::uint8_t>(texel >> (8 * channel));
}

// Every channel of the texel within one step of the expected value (0-255).
inline ::testing::AssertionResult TexelNear(std::uint32_t texel, const std::vector<double>& expected)
{
    for (int channel = 0; channel < 4; ++channel)
    {
        if (std::abs(Channel(texel, channel) - expected[channel]) > 1.01)
            return ::testing::AssertionFailure() << "channel " << channel << " is " << int{Channel(texel, channel)}
                                                 << ", expected " << expected[channel];
    }
    return ::testing::AssertionSuccess();
}

// The built-in effects on the headless GL device: passes found by name,
// their parameters set, and their draws into targets read back.
class BuiltInEffectGl : public DrawingDevice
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
        return UploadedTexture(texels.data(), size, format, size * 4);
    }
    // A texture of size x size texels of four floats each, bottom row first.
    RefHolder<DAL_Texture> FloatTexture(const std::vector<float>& texels, std::uint32_t size)
    {
        EXPECT_EQ(texels.size(), std::size_t{size} * size * 4);
        return UploadedTexture(texels.data(), size, DAL_FORMAT_R32G32B32A32_FLOAT, size * 16);
    }
    RefHolder<DAL_Texture> UploadedTexture(const void* texels, std::uint32_t size, DAL_FormatWord format,
                                           std::uint32_t pitch)
    {
        RefHolder<DAL_Texture2D> texture;
        device_->CreateTexture2D(&texture, size, size, 1, format, false, false, false, false, 0, 0);
        EXPECT_TRUE(texture && texture->Upload(0, texels, format, pitch));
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
        DrawInto(target, pass, inputs, vertices, &clear);
    }

    // clears: one colour for each render target of the framebuffer.
    void DrawInto(const Target& target, EffectPass& pass, const std::vector<VertexInput>& inputs,
                  const std::vector<float>& vertices, const DAL_Colour* clears)
    {
        EXPECT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, clears));
        DrawVertices(pass, inputs, vertices);
        commandbuffer_->EndFramebuffer();
    }

    // The pass's draw of the vertices into the framebuffer begun last.
    void DrawVertices(EffectPass& pass, const std::vector<VertexInput>& inputs, const std::vector<float>& vertices)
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
        device_->CreateVertexBuffer(&buffer, static_cast<std::uint32_t>(vertices.size() * sizeof(float)), false, false,
                                    1, 0, vertices.data());
        commandbuffer_->SetVertexDeclaration(layout);
        commandbuffer_->SetVertexBuffer(buffer, 0, stride);
        pass.Begin(commandbuffer_, false);
        pass.Commit();
        commandbuffer_->Draw(static_cast<std::uint32_t>(vertices.size() * 4 / stride), 0);
        pass.End();
    }

    // A texture of size x size texels of the one float colour.
    RefHolder<DAL_Texture> SolidFloatTexture(const std::array<float, 4>& texel, std::uint32_t size = 1)
    {
        std::vector<float> texels;
        for (std::uint32_t index = 0; index < size * size; ++index)
            texels.insert(texels.end(), texel.begin(), texel.end());
        return FloatTexture(texels, size);
    }

    // A float colour target (four channels of 32 or 16 bits) with its
    // framebuffer.
    Target FloatTarget(std::uint32_t size = kSize, DAL_FormatWord format = DAL_FORMAT_R32G32B32A32_FLOAT)
    {
        Target target;
        device_->CreateTexture2D(&target.texture, size, size, 1, format, false, true, false, false, 0, 0);
        RefHolder<DAL_Rendertarget> rendertarget;
        device_->CreateRendertarget(&rendertarget, RefHolder<DAL_Texture>(target.texture), format, 0, 0);
        device_->CreateFramebuffer(&target.framebuffer, "float target", 0, 0);
        target.framebuffer->SetRendertarget(rendertarget, 0);
        return target;
    }

    // A further float target of the size of the first, drawn into as colour
    // target index of its framebuffer.
    Target AddFloatTarget(const Target& first, std::uint32_t index)
    {
        const std::uint32_t size = first.texture->GetWidth();
        Target added;
        device_->CreateTexture2D(&added.texture, size, size, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, true, false,
                                 false, 0, 0);
        RefHolder<DAL_Rendertarget> rendertarget;
        device_->CreateRendertarget(&rendertarget, RefHolder<DAL_Texture>(added.texture), DAL_FORMAT_R32G32B32A32_FLOAT,
                                    0, 0);
        first.framebuffer->SetRendertarget(rendertarget, index);
        added.framebuffer = first.framebuffer;
        return added;
    }

    // Begins the target's framebuffer with a new depth buffer cleared to 1
    // and colour cleared to 0, and draws red geometry at clip depth 0 (depth
    // 0.5) over the triangles given by their x, y corners. The caller draws
    // on and ends the framebuffer.
    void BeginOverGeometry(const Target& target, const std::vector<float>& corners)
    {
        RefHolder<DAL_DepthStencil> depth;
        device_->CreateDepthStencil(&depth, target.texture->GetWidth(), target.texture->GetHeight(),
                                    DAL_FORMAT_D24_UNORM_S8_UINT, 0);
        ASSERT_TRUE(depth);
        target.framebuffer->SetDepthStencil(depth);
        const DAL_Colour clear{0, 0, 0, 0};
        ASSERT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, true, false, 1.0f, 0, &clear));
        EffectPass* geometry = Pass("DrawDebug.efo", "RenderSolid3D", "p0");
        ASSERT_NE(geometry, nullptr);
        SetMatrix("IN_CameraProjectionMatrix", kIdentityRows);
        std::vector<float> vertices;
        for (std::size_t at = 0; at + 1 < corners.size(); at += 2)
            vertices.insert(vertices.end(), {corners[at], corners[at + 1], 0, 1, 0, 0, 1});
        DrawVertices(*geometry, {{"POSITION", 0, 3}, {"COLOR", 0, 4}}, vertices);
    }

    // The four floats of the texel at (x, y), counted from the bottom left.
    static std::vector<float> FloatTexel(const Target& target, std::uint32_t x, std::uint32_t y)
    {
        const std::vector<float> values = FloatTexels(target);
        const auto first =
            values.begin() + static_cast<std::ptrdiff_t>((std::size_t{y} * target.texture->GetWidth() + x) * 4);
        return {first, first + 4};
    }
    // Every texel's four floats, bottom row first.
    static std::vector<float> FloatTexels(const Target& target)
    {
        std::vector<float> values(std::size_t{target.texture->GetWidth()} * target.texture->GetHeight() * 4);
        glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*target.texture).GetGLTexture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, values.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return values;
    }

    std::vector<std::uint32_t> DrawQuad(EffectPass& pass) { return Draw(pass, kQuadInputs, kFullScreenQuad); }

    TempFolder folder_;
    RefHolder<Effect> effect_;
};
