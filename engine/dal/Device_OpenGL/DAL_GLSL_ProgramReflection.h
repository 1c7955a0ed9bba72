#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_ProgramRecord.h"

#include <cstdint>
#include <vector>

// The active attributes and uniforms of a linked program, in GL's order.
// Attributes are split into semantic and index ("TEXCOORD12" is TEXCOORD,
// 12). Uniforms lose their first character, which the effect texts put in
// front of every parameter name, and a trailing "[0]"; values are packed
// tightly into one value area in record order; every sampler is listed
// twice, as itself and as its texture under the name plus "_TEXTUREALIAS",
// both on one texture unit. Types GL has but the device layer lacks are
// left out.
class DAL_GLSL_ProgramReflection
{
public:
    // Reads the program; needs a current context.
    explicit DAL_GLSL_ProgramReflection(GLuint program);

    std::vector<DAL_GLSL_ProgramRecord> attributes;
    std::vector<DAL_GLSL_ProgramRecord> parameters;
    std::uint32_t valueAreaSize = 0;
    // Texture units used, one per sampler uniform (a sampler array gets
    // one unit).
    std::uint32_t textureUnits = 0;

private:
    void ReadAttributes(GLuint program);
    void ReadUniforms(GLuint program);
};
