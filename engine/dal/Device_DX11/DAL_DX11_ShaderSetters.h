#pragma once

#include "dal/DAL_Shader.h"

// The value setters every Direct3D 11 shader stage offers: each writes into
// the block's data at the record's offset when the write fits, and raises
// the constant-change counter; textures, samplers and views go into the
// block's tables at the record's slot.
struct DAL_DX11_ShaderSetters
{
    using BlockHolder = DAL_Shader::BlockHolder;

    static void SetResourceView(const BlockHolder& block, const DAL_ShaderParameter* record,
                                const RefHolder<DAL_ResourceView>& view);
    static void SetBytes(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                         std::uint32_t length);
    static void SetBool(const BlockHolder& block, const DAL_ShaderParameter* record, bool value);
    static void SetSampler(const BlockHolder& block, const DAL_ShaderParameter* record,
                           const RefHolder<DAL_SamplerState>& sampler);
    static void SetTexture(const BlockHolder& block, const DAL_ShaderParameter* record,
                           const RefHolder<DAL_Texture>& texture);
    // One 32-bit value per 16-byte register, the counter raised per value.
    static void SetScalarArray(const BlockHolder& block, const DAL_ShaderParameter* record, const void* values,
                               std::uint32_t count);
    // count elements of elementSize bytes, packed; nothing when count is 0.
    static void SetArray(const BlockHolder& block, const DAL_ShaderParameter* record, const void* values,
                         std::uint32_t count, std::uint32_t elementSize);
    // At most the record's size.
    static void SetRaw(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                       std::uint32_t size);
};
