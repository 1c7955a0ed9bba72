#pragma once

#include "core/String.h"

#include <cstdint>

// Type codes of shader parameters and input attributes.
enum DAL_ParameterType : std::uint32_t
{
    DAL_PARAM_UNSUPPORTED = 0,
    DAL_PARAM_FLOAT = 1,
    DAL_PARAM_FLOAT2 = 2,
    DAL_PARAM_FLOAT3 = 3,
    DAL_PARAM_FLOAT4 = 4,
    DAL_PARAM_MATRIX4X4 = 5,
    DAL_PARAM_INT = 6,
    DAL_PARAM_INT2 = 7,
    DAL_PARAM_INT3 = 8,
    DAL_PARAM_INT4 = 9,
    DAL_PARAM_BOOL = 10,
    DAL_PARAM_BOOL2 = 11,
    DAL_PARAM_BOOL3 = 12,
    DAL_PARAM_BOOL4 = 13,
    DAL_PARAM_SAMPLER = 15,
    DAL_PARAM_TEXTURE1D = 21,
    DAL_PARAM_TEXTURE2D = 22,
    DAL_PARAM_TEXTURE3D = 23,
    DAL_PARAM_TEXTURECUBE = 24,
    DAL_PARAM_STRUCTURED_BUFFER = 25,
    DAL_PARAM_RW_BUFFER = 26,
    DAL_PARAM_BYTE_ADDRESS_BUFFER = 27,
    DAL_PARAM_RW_BYTE_ADDRESS_BUFFER = 28,
};

// One shader parameter or input attribute as reflection found it.
struct DAL_ShaderParameter
{
    String name;
    // Semantic name of an input attribute; empty for parameters.
    String semantic;
    // Constant block holding the value; 0 for textures, samplers and views,
    // -1 for input attributes.
    std::int32_t block = 0;
    std::uint32_t size = 0;
    // Byte offset in the block; the bind slot of textures, samplers and
    // views; the semantic index of attributes.
    std::uint32_t offset = 0;
    DAL_ParameterType type = DAL_PARAM_UNSUPPORTED;
    std::uint32_t count = 1;
};
