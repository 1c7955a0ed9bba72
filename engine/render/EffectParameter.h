#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_ConstantBuffer.h"
#include "dal/DAL_SamplerState.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class DAL_Device;
class Effect;
class XmlNode;
struct EffectBinding;

// One named input of an effect: a value, a sampler state or a texture. The
// value stays on the CPU side; the pass bindings that upload it are its
// dependents, and a change that counts clears their uploaded flags so that
// each pass uploads it again at its next commit. Value operations apply to
// value parameters only, sampler and texture operations to their own kind;
// every other call does nothing. No write goes past the value's byte size.
class EffectParameter
{
public:
    // Float setters drop changes smaller than this.
    static constexpr float kFloatTolerance = 0.0001f;

    // Reads a "Parameter" element and registers with the effect under its
    // name hash. Sampler parameters create their state on the device.
    EffectParameter(Effect& effect, const XmlNode& element, bool inBlock, DAL_Device* device);
    ~EffectParameter();

    // Whether a "Parameter" element asks for a value its type and array
    // count can hold: an array count of 16 bits, and a byte size of at most
    // one constant register (a matrix's four) for each element. Effect files
    // holding any other are refused whole, before anything is allocated.
    static bool HasSoundSize(const XmlNode& element);
    EffectParameter(const EffectParameter&) = delete;
    EffectParameter& operator=(const EffectParameter&) = delete;

    const String& GetName() const { return name_; }
    std::uint64_t GetNameHash() const { return nameHash_; }
    std::uint16_t GetType() const { return type_; }
    std::uint16_t GetArrayCount() const { return arrayCount_; }
    std::uint32_t GetByteSize() const { return byteSize_; }
    const String& GetAliasTarget() const { return aliasTarget_; }
    bool IsInBlock() const { return inBlock_; }
    Effect& GetEffect() const { return effect_; }
    bool HasDefault() const { return !default_.empty(); }
    // The value bytes; null for samplers, textures and inert types.
    const void* GetValue() const { return IsValue() ? value_ : nullptr; }
    const RefHolder<DAL_Texture>& GetTexture() const { return texture_; }
    std::size_t GetDependentCount() const { return dependents_.size(); }

    void GetFloat(float* value) const { CopyOut(value, 4); }
    void GetFloat2(float* values) const { CopyOut(values, 8); }
    void GetFloat3(float* values) const { CopyOut(values, 12); }
    void GetFloat4(float* values) const { CopyOut(values, 16); }
    void GetInt(std::int32_t* value) const { CopyOut(value, 4); }
    void GetInt2(std::int32_t* values) const { CopyOut(values, 8); }
    void GetInt3(std::int32_t* values) const { CopyOut(values, 12); }
    void GetInt4(std::int32_t* values) const { CopyOut(values, 16); }
    void GetBool(bool* value) const { GetBools(value, 1); }
    void GetBool2(bool* values) const { GetBools(values, 2); }
    void GetBool3(bool* values) const { GetBools(values, 3); }
    void GetBool4(bool* values) const { GetBools(values, 4); }
    void GetVector(float* vector) const { CopyOut(vector, 16); }
    void GetIntVector(std::int32_t* vector) const { CopyOut(vector, 16); }
    // Matrix parameters only.
    void GetMatrix(float* matrix) const;

    void SetFloat(float value);
    void SetFloat2(float x, float y);
    void SetFloat3(float x, float y, float z);
    void SetFloat4(float x, float y, float z, float w);
    void SetVector(std::array<float, 4> vector) { SetVector4(vector.data()); }
    void SetVector4(const float* vector);
    void SetInt(std::int32_t value);
    void SetInt2(std::int32_t x, std::int32_t y);
    void SetInt3(std::int32_t x, std::int32_t y, std::int32_t z);
    void SetInt4(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w);
    void SetMatrix(const float* matrix);
    // Arrays always count as changed.
    void SetFloatArray(const float* values, std::uint32_t count) { SetArray(values, count, 4); }
    void SetIntArray(const std::int32_t* values, std::uint32_t count) { SetArray(values, count, 4); }
    void SetVectorArray(const float* vectors, std::uint32_t count) { SetArray(vectors, count, 16); }
    void SetInt4Array(const std::int32_t* vectors, std::uint32_t count) { SetArray(vectors, count, 16); }
    void SetMatrixArray(const float* matrices, std::uint32_t count) { SetArray(matrices, count, 64); }
    // Each 4x4 matrix as three float4 rows: row k holds (k,0), (k,1),
    // (k,2) and (3,k), the upper 3x3 block with the translation beside it.
    void SetMatrixArray3x4(const float* matrices, std::uint32_t count);

    // True when the texture changed.
    bool SetTexture(const RefHolder<DAL_Texture>& texture);
    // SetTexture on a holder of the caller's own, so a texture released
    // during the call stays alive until it returns.
    bool AssignTexture(RefHolder<DAL_Texture> texture) { return SetTexture(texture); }
    void SetSampler(const RefHolder<DAL_SamplerState>& sampler);
    RefHolder<DAL_SamplerState>* GetSampler(RefHolder<DAL_SamplerState>* out) const;
    void ClearResource();
    // The value read from the file, or zeros without one.
    void ResetToDefault();

    void MarkDirty();
    // Entered only when the parameter's type may feed the variable's;
    // otherwise the binding is uploaded at its first commit and never
    // again, which is reported on stderr.
    void AddDependent(EffectBinding* binding);
    void RemoveDependent(EffectBinding* binding);
    void Upload(const RefHolder<DAL_Shader>& shader, const RefHolder<DAL_ConstantBuffer>& target,
                const DAL_ShaderParameter* variable) const;

private:
    static constexpr std::uint32_t kInlineBytes = 16;

    bool IsValue() const;
    // Bytes the value storage holds: the byte size, or the inline 16 when
    // that is smaller.
    std::uint32_t StorageSize() const;
    void ReadValue(const XmlNode& element);
    void ReadSampler(const XmlNode& element, DAL_Device* device);
    void CopyOut(void* destination, std::uint32_t length) const;
    void GetBools(bool* values, std::uint32_t count) const;
    // Stores the floats when any differs by the tolerance or more.
    void SetFloats(const float* values, std::uint32_t count);
    // Stores the elements when any compares unequal.
    template <typename Element>
    void SetExact(const Element* data, std::uint32_t count);
    void Store(const void* data, std::uint32_t length);
    void SetArray(const void* data, std::uint32_t count, std::uint32_t elementSize);

    alignas(16) std::uint8_t inline_[kInlineBytes] = {};
    std::uint16_t type_ = 0;
    std::uint16_t arrayCount_ = 0;
    std::uint32_t byteSize_ = 0;
    std::uint64_t nameHash_ = 0;
    bool inBlock_;
    std::uint8_t* value_ = inline_;
    std::unique_ptr<std::uint8_t[]> heapValue_;
    std::vector<std::uint8_t> default_;
    Effect& effect_;
    RefHolder<DAL_SamplerState> sampler_;
    RefHolder<DAL_Texture> texture_;
    String name_;
    String aliasTarget_;
    std::vector<EffectBinding*> dependents_;
};
