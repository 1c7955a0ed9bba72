#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_StageShader.h"

class DAL_GLSL_PixelShader
    : public DAL_GLSL_StageShader<DAL_PixelShader, DAL_KIND_PIXELSHADER, GL_FRAGMENT_SHADER>
{
public:
    // Compiled from NUL-terminated text.
    DAL_GLSL_PixelShader(DAL_GLSL_Device& device, const char* text, std::uint64_t key);
    // Compiled from a block of memory of the given length.
    DAL_GLSL_PixelShader(DAL_GLSL_Device& device, const void* bytes, std::uint32_t length, std::uint64_t key);

    static void Destroy(DAL_GLSL_PixelShader* stage) { DeleteObject(stage); }

protected:
    ~DAL_GLSL_PixelShader() override;

private:
    DAL_GLSL_Device& device_;
};
