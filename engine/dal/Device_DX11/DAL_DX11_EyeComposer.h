#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"

#include <cstdint>

// What draws the two eye images into the back buffer for the composed
// stereo modes, red and cyan (2) or one above the other (3): a screen quad
// of two triangles, its declaration, shaders made from source, a point
// sampler clamping at the edges and default states.
class DAL_DX11_EyeComposer
{
public:
    static constexpr std::uint32_t kAnaglyph = 2;
    static constexpr std::uint32_t kTopBottom = 3;

    // False, holding nothing, when an object could not be made or the mode
    // composes nothing.
    bool Create(DAL_Device& device, std::uint32_t mode);
    void Release();
    bool IsCreated() const { return static_cast<bool>(pixelShader_); }

    // The composition draw into the target, on a buffer the caller owns;
    // its state is reset before and after.
    void Draw(DAL_Commandbuffer& buffer, const RefHolder<DAL_Framebuffer>& target, const RefHolder<DAL_Texture>& left,
              const RefHolder<DAL_Texture>& right);

private:
    RefHolder<DAL_VertexShader> vertexShader_;
    DAL_Shader::BlockHolder vertexBlock_;
    RefHolder<DAL_PixelShader> pixelShader_;
    DAL_Shader::BlockHolder pixelBlock_;
    const DAL_ShaderParameter* samplerParameter_ = nullptr;
    const DAL_ShaderParameter* leftParameter_ = nullptr;
    const DAL_ShaderParameter* rightParameter_ = nullptr;
    RefHolder<DAL_VertexBuffer> quad_;
    RefHolder<DAL_VertexDeclaration> declaration_;
    RefHolder<DAL_SamplerState> sampler_;
    RefHolder<DAL_RasterizerState> rasterizer_;
    RefHolder<DAL_DepthStencilState> depthStencil_;
    RefHolder<DAL_BlendState> blend_;
};
