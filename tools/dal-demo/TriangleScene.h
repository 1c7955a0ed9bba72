#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Device.h"

#include <cstdint>

// The device objects of the demo's textured triangle, and one frame drawn
// with them through a command buffer: a linked GLSL program on OpenGL, or
// HLSL stages bound one by one on Direct3D 11.
class TriangleScene
{
public:
    // False, with the reason on stderr, when an object could not be made.
    // The device kind chooses the shader language.
    bool Create(DAL_Device& device);
    // Clears the back buffer and draws the triangle turned by the angle; the
    // calling thread owns the command buffer. Ends with every binding reset,
    // as at the end of an engine frame.
    void DrawFrame(DAL_Commandbuffer& commands, float angle, std::int32_t width, std::int32_t height);

private:
    bool CreateTexture(DAL_Device& device);
    bool CreateProgram(DAL_Device& device);
    bool CreateStages(DAL_Device& device);
    bool CreateVertexInput(DAL_Device& device);

    RefHolder<DAL_Texture2D> texture_;
    RefHolder<DAL_SamplerState> sampler_;
    RefHolder<DAL_LinkedShader> program_;
    RefHolder<DAL_ConstantBuffer> constants_;
    RefHolder<DAL_VertexShader> vertexStage_;
    RefHolder<DAL_PixelShader> pixelStage_;
    RefHolder<DAL_ConstantBuffer> pixelConstants_;
    const DAL_ShaderParameter* world_ = nullptr;
    RefHolder<DAL_VertexBuffer> vertices_;
    RefHolder<DAL_VertexDeclaration> layout_;
};
