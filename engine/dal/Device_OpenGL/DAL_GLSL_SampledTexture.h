#pragma once

#include <GL/glew.h>

#include <cstdint>

// No sampler key has all bits set: textures start with this as their last
// applied key, so the first sampler always sends its parameters.
constexpr std::uint32_t kDAL_GLSL_NoSamplerKey = ~std::uint32_t{0};

// A GL texture as a sampler sees it. GL 3.3 sampler objects are not used:
// sampler state lives in the texture's parameters, so each texture keeps the
// key of the sampler last applied to it and parameters are sent only when a
// different sampler comes.
struct DAL_GLSL_SamplerTarget
{
    // GL_TEXTURE_2D (also for 1D textures, which are 2D of height 1),
    // GL_TEXTURE_3D or GL_TEXTURE_CUBE_MAP.
    GLenum target = GL_TEXTURE_2D;
    // 0 binds nothing and sends no parameters.
    GLuint name = 0;
    // Levels the texture has; below 2 the mipmapped filters fall back.
    std::int32_t mipCount = 0;
    // The texture's own record; null sends the parameters every time.
    std::uint32_t* lastSamplerKey = nullptr;
};

// What GL textures offer beside their device interface so that samplers can
// be applied to them.
class DAL_GLSL_SampledTexture
{
public:
    // May queue the reload of an evicted texture.
    virtual DAL_GLSL_SamplerTarget GetSamplerTarget() = 0;

protected:
    ~DAL_GLSL_SampledTexture() = default;
};
