#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a SPIR-V module made by HlslCompiler declares, in the terms of the
// platform's shader reflection: bound resources by register, constant
// buffers with their variables, and the input signature.
struct SpirvReflection
{
    enum class ResourceType
    {
        ConstantBuffer,
        Texture,
        Sampler,
        Structured,
        ByteAddress,
        ReadWriteTyped,
        ReadWriteStructured,
        ReadWriteByteAddress,
    };

    enum class Dimension
    {
        Unknown,
        Buffer,
        Texture1D,
        Texture1DArray,
        Texture2D,
        Texture2DArray,
        Texture2DMS,
        Texture2DMSArray,
        Texture3D,
        TextureCube,
        TextureCubeArray,
    };

    struct BoundResource
    {
        std::string name;
        ResourceType type = ResourceType::ConstantBuffer;
        std::uint32_t bindPoint = 0;
        Dimension dimension = Dimension::Unknown;
    };

    enum class TypeClass
    {
        Scalar,
        Vector,
        Matrix,
        Other,
    };

    enum class BaseType
    {
        Bool,
        Int,
        UInt,
        Float,
        Other,
    };

    // Rows and columns as the HLSL source writes them; elements 0 for a
    // value that is not an array.
    struct ValueType
    {
        TypeClass typeClass = TypeClass::Other;
        BaseType baseType = BaseType::Other;
        std::uint32_t rows = 0;
        std::uint32_t columns = 0;
        std::uint32_t elements = 0;
    };

    // Size counts up to the last byte the value uses, without the padding
    // of its last register.
    struct Variable
    {
        std::string name;
        std::uint32_t startOffset = 0;
        std::uint32_t size = 0;
        ValueType type;
    };

    struct ConstantBuffer
    {
        std::string name;
        // Wide enough for any block a module declares.
        std::uint64_t size = 0;
        std::vector<Variable> variables;
    };

    enum class ComponentType
    {
        Unknown,
        UInt32,
        SInt32,
        Float32,
    };

    struct InputParameter
    {
        std::string semanticName;
        std::uint32_t semanticIndex = 0;
        ComponentType componentType = ComponentType::Unknown;
        // One bit per component.
        std::uint32_t mask = 0;
    };

    // Samplers, textures and read-only buffers, read-write resources, then
    // constant buffers, each kind by register.
    std::vector<BoundResource> resources;
    // The constant buffers in the order of their resources, then one per
    // structured or byte-address buffer under its name, without variables.
    std::vector<ConstantBuffer> constantBuffers;
    // By location.
    std::vector<InputParameter> inputs;

    // False, leaving the tables empty, for words that are no SPIR-V module
    // the reflection can read.
    static bool Reflect(const std::uint32_t* words, std::size_t count, SpirvReflection& out);
};
