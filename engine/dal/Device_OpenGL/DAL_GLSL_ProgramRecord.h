#pragma once

#include "dal/DAL_ShaderParameter.h"

#include <GL/glew.h>

// An attribute or uniform of a linked program: what reflection reports,
// plus where GL placed it.
struct DAL_GLSL_ProgramRecord : DAL_ShaderParameter
{
    GLint location = -1;
};

// Type codes of sampler uniforms; the texture alias of each carries the
// matching texture code.
constexpr auto kDAL_GLSL_Sampler2D = static_cast<DAL_ParameterType>(17);
constexpr auto kDAL_GLSL_Sampler3D = static_cast<DAL_ParameterType>(18);
constexpr auto kDAL_GLSL_SamplerCube = static_cast<DAL_ParameterType>(19);

inline bool DAL_GLSL_IsValueType(DAL_ParameterType type)
{
    return type >= DAL_PARAM_FLOAT && type <= DAL_PARAM_BOOL4;
}

inline bool DAL_GLSL_IsSamplerType(DAL_ParameterType type)
{
    return type >= kDAL_GLSL_Sampler2D && type <= kDAL_GLSL_SamplerCube;
}

inline bool DAL_GLSL_IsTextureAliasType(DAL_ParameterType type)
{
    return type >= DAL_PARAM_TEXTURE2D && type <= DAL_PARAM_TEXTURECUBE;
}
