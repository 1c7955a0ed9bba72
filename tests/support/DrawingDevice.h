/*
 * Gives GL tests what they need to draw triangles and check the pixels. SetUp acquires the
 * immediate command buffer, UseTriangles binds program, colour, layout and positions to it,
 * MakeTarget makes a texture with its framebuffer, and Texels reads the result back for TexelAt to
 * index. The framebuffer and the draw call are left to the test.
 */
#pragma once

#include "dal/DAL_Texture2D.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Texture2D.h"
#include "support/GlTestDevice.h"
#include "support/VertexElements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Triangles from positions, filled with the constant "Colour".
constexpr const char* kVertexText = "#version 150\n"
                                    "in vec3 POSITION;\n"
                                    "void main() { gl_Position = vec4(POSITION, 1.0); }\n";
// The uniform has a leading underscore, while Constants looks it up as "Colour". Rename both or
// neither.
constexpr const char* kPixelText = "#version 150\n"
                                   "uniform vec4 _Colour;\n"
                                   "out vec4 FragmentOUT_0;\n"
                                   "void main() { FragmentOUT_0 = _Colour; }\n";

// Nothing is checked here, so the caller has to test the returned holder, as UseTriangles does.
inline RefHolder<DAL_LinkedShader> LinkProgram(DAL_Device& device, const char* vertexText, const char* pixelText)
{
    RefHolder<DAL_VertexShader> vertex;
    RefHolder<DAL_PixelShader> pixel;
    device.CreateVertexShader(&vertex, vertexText);
    device.CreatePixelShader(&pixel, pixelText);
    RefHolder<DAL_LinkedShader> program;
    device.CreateLinkedShader(&program, vertex, pixel, nullptr);
    return program;
}

// A headless GL device whose immediate command buffer the test thread owns,
// with the pieces of a draw: a program that fills triangles with the
// constant "Colour", positions in stream 0, and colour textures to draw into.
class DrawingDevice : public GlTestDevice
{
protected:
    static constexpr std::int32_t kSize = 64;

    // A colour texture with the framebuffer that draws into it.
    struct Target
    {
        // Kept beside the framebuffer so that a test can hand it to Texels after drawing.
        RefHolder<DAL_Texture2D> texture;
        RefHolder<DAL_Framebuffer> framebuffer;
    };

    // The borrowed main context makes the test thread the owner.
    void SetUp() override
    {
        GlTestDevice::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone. Without this check
        // the lines below would go on to use a device that may not exist.
        ASSERT_FALSE(HasFatalFailure());
        device_->GetImmediateCommandbuffer(&commandbuffer_);
        ASSERT_TRUE(commandbuffer_);
        ASSERT_TRUE(commandbuffer_->Acquire());
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after SetUp failed, so the command buffer may be empty
        // here.
        if (commandbuffer_)
            commandbuffer_->ResetState(true);
        // Both holders are members and would otherwise keep their references until the fixture's
        // destructor, after the base TearDown has run.
        commandbuffer_.Release();
        program_.Release();
        GlTestDevice::TearDown();
    }

    // Dereferences the holder and casts without a check, so it needs a completed SetUp.
    DAL_GLSL_Commandbuffer& Commands() { return static_cast<DAL_GLSL_Commandbuffer&>(*commandbuffer_); }

    RefHolder<DAL_LinkedShader> Program(const char* vertexText = kVertexText, const char* pixelText = kPixelText)
    {
        return LinkProgram(*device_, vertexText, pixelText);
    }

    // The program's constants with "Colour" set.
    static RefHolder<DAL_ConstantBuffer> Constants(const RefHolder<DAL_LinkedShader>& program,
                                                   const DAL_Colour& colour)
    {
        // Each call makes a new block, so constants made earlier keep their own colour.
        RefHolder<DAL_ConstantBuffer> constants;
        program->CreateConstantBlock(&constants, 0);
        program->SetVector(constants, program->FindParameter("Colour"), colour);
        return constants;
    }

    // Positions as x, y, z floats, 12 bytes apart.
    RefHolder<DAL_VertexBuffer> Positions(const std::vector<float>& xyz)
    {
        RefHolder<DAL_VertexBuffer> buffer;
        // The size is in bytes: one triangle is 9 floats, or 36 bytes.
        device_->CreateVertexBuffer(&buffer, static_cast<std::uint32_t>(xyz.size() * sizeof(float)), false, false, 1,
                                    0, xyz.data());
        return buffer;
    }

    RefHolder<DAL_VertexDeclaration> PositionLayout()
    {
        // Three 32-bit floats from offset 0 fill the 12-byte stride that UseTriangles passes with
        // the buffer.
        const DAL_VertexElement element = MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0);
        RefHolder<DAL_VertexDeclaration> layout;
        device_->CreateVertexDeclaration(&layout, &element, 1);
        return layout;
    }

    // Program, constants, layout and positions on the command buffer.
    void UseTriangles(const std::vector<float>& xyz, const DAL_Colour& colour)
    {
        program_ = Program();
        // On failure this returns from UseTriangles alone. The calling test carries on unless it
        // checks HasFatalFailure.
        ASSERT_TRUE(program_);
        commandbuffer_->SetLinkedShader(program_);
        commandbuffer_->SetLinkedConstantBuffer(0, Constants(program_, colour));
        commandbuffer_->SetVertexDeclaration(PositionLayout());
        commandbuffer_->SetVertexBuffer(Positions(xyz), 0, 12);
    }

    Target MakeTarget(std::uint32_t size = kSize)
    {
        Target target;
        device_->CreateTexture2D(&target.texture, size, size, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, true, false,
                                 false, 0, 0);
        // CreateRendertarget is given a holder of the base texture type, so a second one is made
        // from the 2D holder.
        RefHolder<DAL_Texture> texture(target.texture);
        RefHolder<DAL_Rendertarget> rendertarget;
        device_->CreateRendertarget(&rendertarget, texture, DAL_FORMAT_R8G8B8A8_UNORM, 0, 0);
        device_->CreateFramebuffer(&target.framebuffer, "target", 0, 0);
        target.framebuffer->SetRendertarget(rendertarget, 0);
        return target;
    }

    // Texels of level 0 as R | G << 8 | B << 16 | A << 24, bottom row first.
    static std::vector<std::uint32_t> Texels(const RefHolder<DAL_Texture2D>& texture)
    {
        // Widened before multiplying, so the product is computed as std::size_t. A 64 x 64 target
        // gives 4096 texels.
        std::vector<std::uint32_t> texels(std::size_t{texture->GetWidth()} * texture->GetHeight());
        // Calls GL directly, so the context must be current on the calling thread. Afterwards the
        // 2D binding is 0, whatever it was before.
        glBindTexture(GL_TEXTURE_2D, static_cast<DAL_GLSL_Texture2D&>(*texture).GetGLTexture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }
    static std::uint32_t TexelAt(const std::vector<std::uint32_t>& texels, std::uint32_t width, std::uint32_t x,
                                 std::uint32_t y)
    {
        // Row 0 is the bottom one: at width 64, x = 3 and y = 2 give index 2 * 64 + 3 = 131.
        return texels[std::size_t{y} * width + x];
    }

    RefHolder<DAL_Commandbuffer> commandbuffer_;
    RefHolder<DAL_LinkedShader> program_;
};

constexpr DAL_Colour kDrawRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr DAL_Colour kDrawBlue{0.0f, 0.0f, 1.0f, 1.0f};
// Packed as Texels returns them: red is 255 | 255 << 24, blue is 255 << 16 | 255 << 24.
constexpr std::uint32_t kRedTexel = 0xFF0000FFu;
constexpr std::uint32_t kBlueTexel = 0xFFFF0000u;
// Lower-left half of clip space: x + y < 0.
inline const std::vector<float> kLowerLeftTriangle{-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f, 1.0f, 0.0f};
