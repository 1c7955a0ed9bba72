#pragma once

#include <cstdint>

// Type codes of effect parameters: values 1-13 (float to float4, the 4x4
// matrix, int to int4, bool to bool4), samplers 15-19 (any, 1D, 2D, 3D,
// cube), textures 20-24 (any, 1D, 2D, 3D, cube). Other codes have no
// storage.
namespace EffectParameterType
{
constexpr std::uint16_t kFloat = 1;
constexpr std::uint16_t kFloat4 = 4;
constexpr std::uint16_t kMatrix = 5;
constexpr std::uint16_t kInt = 6;
constexpr std::uint16_t kBool = 10;
constexpr std::uint16_t kLastValue = 13;
constexpr std::uint16_t kSampler = 15;
constexpr std::uint16_t kLastSampler = 19;
constexpr std::uint16_t kTexture = 20;
constexpr std::uint16_t kLastTexture = 24;

constexpr bool IsValue(std::uint32_t type)
{
    return type >= kFloat && type <= kLastValue;
}
constexpr bool IsSampler(std::uint32_t type)
{
    return type >= kSampler && type <= kLastSampler;
}
constexpr bool IsTexture(std::uint32_t type)
{
    return type >= kTexture && type <= kLastTexture;
}

// Whether a parameter of one type may feed a shader variable of the other:
// equal codes, a generic sampler or texture against a specific one either
// way, a matrix against float4 (an array of rows), and bool to bool4
// against int to int4 of as many components (the Direct3D 11 stand-in's
// compiler keeps a constant buffer's bools as 32-bit integers, which hold
// a bool parameter's 0 or 1 words alike).
constexpr bool AreCompatible(std::uint32_t parameter, std::uint32_t variable)
{
    if (parameter == variable)
        return true;
    if (IsSampler(parameter) && IsSampler(variable))
        return parameter == kSampler || variable == kSampler;
    if (IsTexture(parameter) && IsTexture(variable))
        return parameter == kTexture || variable == kTexture;
    if (parameter >= kBool && parameter <= kLastValue)
        return variable == parameter - kBool + kInt;
    return parameter == kMatrix && variable == kFloat4;
}
} // namespace EffectParameterType
