/*
 * Abstract view of a compiled shader: its parameters and input attributes as reflected records,
 * and typed setters for the values. The usual path is to find a record by name, create the
 * constant block for its block index, and pass both to the setter that fits the record's type.
 * Values therefore live in the block and not in the shader, so several blocks of one shader can
 * hold different values.
 */
#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_ShaderParameter.h"
#include "dal/DAL_Types.h"

#include <cstdint>

// Forward declarations are enough, as these types are named here only as arguments of RefHolder;
// code that uses the objects needs their own headers.
class DAL_ConstantBuffer;
class DAL_ResourceView;
class DAL_SamplerState;
class DAL_Texture;

// The interface of every shader stage and of linked programs. Record getters
// take a record from this shader (null allowed); setters write into the
// constant block held by the first argument.
class DAL_Shader : public RefCounted
{
public:
    using BlockHolder = RefHolder<DAL_ConstantBuffer>;

    virtual DAL_ResourceKind GetKind() const = 0;
    virtual bool IsValid() const = 0;
    virtual const char* GetCompileLog() const = 0;
    virtual std::uint32_t GetConstantBlockCount() const = 0;
    // The record returned is the handle for the getters and setters below, so a name need be
    // looked up only once.
    virtual const DAL_ShaderParameter* FindParameter(const char* name) const = 0;
    virtual const DAL_ShaderParameter* GetParameter(std::uint32_t index) const = 0;
    virtual std::uint32_t GetParameterCount() const = 0;
    virtual DAL_ParameterType GetParameterType(const DAL_ShaderParameter* record) const = 0;
    virtual std::int32_t GetParameterElements(const DAL_ShaderParameter* record) const = 0;
    // By the record's own rules this is 0 for textures, samplers and views as well, so 0 alone
    // does not show that a value lies in the first block; check the type too.
    virtual std::int32_t GetParameterBlock(const DAL_ShaderParameter* record) const = 0;
    virtual std::int32_t GetParameterOffset(const DAL_ShaderParameter* record) const = 0;
    virtual const char* GetParameterName(const DAL_ShaderParameter* record) const = 0;
    // Attributes are numbered apart from parameters, so an index from one set means nothing in the
    // other.
    virtual const DAL_ShaderParameter* FindAttribute(const char* name) const = 0;
    virtual const DAL_ShaderParameter* GetAttribute(std::uint32_t index) const = 0;
    virtual std::uint32_t GetAttributeCount() const = 0;
    virtual DAL_ParameterType GetAttributeType(const DAL_ShaderParameter* record) const = 0;
    virtual std::int32_t GetAttributeElements(const DAL_ShaderParameter* record) const = 0;
    virtual const char* GetAttributeName(const DAL_ShaderParameter* record) const = 0;
    virtual const char* GetAttributeSemantic(const DAL_ShaderParameter* record) const = 0;
    // Empty when the index is not below the block count or the block has no
    // bind point.
    virtual BlockHolder* CreateConstantBlock(BlockHolder* out, std::uint32_t index) = 0;
    virtual void SetResourceView(const BlockHolder& block, const DAL_ShaderParameter* record,
                                 const RefHolder<DAL_ResourceView>& view) = 0;
    // The pointer carries no length, so the caller must supply a whole matrix.
    virtual void SetMatrix(const BlockHolder& block, const DAL_ShaderParameter* record, const float* matrix) = 0;
    // Takes a bare pointer where SetVector takes a DAL_Colour.
    virtual void SetFloat4(const BlockHolder& block, const DAL_ShaderParameter* record, const float* vector) = 0;
    virtual void SetVector(const BlockHolder& block, const DAL_ShaderParameter* record, const DAL_Colour& vector) = 0;
    virtual void SetBool(const BlockHolder& block, const DAL_ShaderParameter* record, bool value) = 0;
    virtual void SetFloat(const BlockHolder& block, const DAL_ShaderParameter* record, float value) = 0;
    virtual void SetInt(const BlockHolder& block, const DAL_ShaderParameter* record, std::int32_t value) = 0;
    virtual void SetSampler(const BlockHolder& block, const DAL_ShaderParameter* record,
                            const RefHolder<DAL_SamplerState>& sampler) = 0;
    virtual void SetTexture(const BlockHolder& block, const DAL_ShaderParameter* record,
                            const RefHolder<DAL_Texture>& texture) = 0;
    // The array setters take a count beside the pointer, as the values passed may be of any
    // number.
    virtual void SetFloatArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* values,
                               std::uint32_t count) = 0;
    virtual void SetIntArray(const BlockHolder& block, const DAL_ShaderParameter* record, const std::int32_t* values,
                             std::uint32_t count) = 0;
    virtual void SetVectorArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* vectors,
                                std::uint32_t count) = 0;
    virtual void SetInt4Array(const BlockHolder& block, const DAL_ShaderParameter* record,
                              const std::int32_t* vectors, std::uint32_t count) = 0;
    virtual void SetMatrixArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* matrices,
                                std::uint32_t count) = 0;
    // Takes untyped data, so neither the compiler nor the signature ties it to the record's type.
    virtual void SetRaw(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                        std::uint32_t size) = 0;
};

// The stage classes add no members. Being distinct types, they keep a shader of one stage from
// being passed where another is expected, while code that only sets parameters can take any
// DAL_Shader.
class DAL_VertexShader : public DAL_Shader
{
};

class DAL_PixelShader : public DAL_Shader
{
};

class DAL_GeometryShader : public DAL_Shader
{
};

class DAL_ComputeShader : public DAL_Shader
{
};

// A vertex, pixel and optional geometry stage linked into one program; only
// devices that link programs make them.
class DAL_LinkedShader : public DAL_Shader
{
};
