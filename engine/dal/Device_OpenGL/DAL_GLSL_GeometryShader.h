#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_StageShader.h"

class DAL_GLSL_GeometryShader
    : public DAL_GLSL_StageShader<DAL_GeometryShader, DAL_KIND_GEOMETRYSHADER, GL_GEOMETRY_SHADER>
{
public:
    // Compiled from NUL-terminated text.
    DAL_GLSL_GeometryShader(DAL_GLSL_Device& device, const char* text, std::uint64_t key);
    // Compiled from a block of memory of the given length.
    DAL_GLSL_GeometryShader(DAL_GLSL_Device& device, const void* bytes, std::uint32_t length, std::uint64_t key);

    static void Destroy(DAL_GLSL_GeometryShader* stage) { DeleteObject(stage); }

protected:
    ~DAL_GLSL_GeometryShader() override;

private:
    DAL_GLSL_Device& device_;
};
