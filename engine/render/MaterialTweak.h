#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Texture.h"

#include <cstdint>

class DataElement;
class DataElementReader;
class DataNode;
class EffectParameter;

// Kinds of tweak value. Documents carry only the plain kinds; texture tweaks
// are made in memory from a material's texture slots and are never written
// or hashed.
namespace MaterialTweakType
{
    constexpr std::int32_t kFloat = 1;
    constexpr std::int32_t kFloat4 = 4;
    constexpr std::int32_t kInt = 6;
    constexpr std::int32_t kInt4 = 9;
    constexpr std::int32_t kTexture1D = 21;
    constexpr std::int32_t kTexture2D = 22;
    constexpr std::int32_t kTexture3D = 23;
    constexpr std::int32_t kTextureCube = 24;

    bool IsStored(std::int32_t type);
    bool IsTexture(std::int32_t type);
}

// A fixed value for one effect parameter of a material, named by the hash
// of the parameter's name. The parameters are resolved by the material's
// binding against its effect.
class MaterialTweak
{
public:
    // Fills the tweak from a "Tweak" element of a document tree; true when it
    // is of a kind documents may carry.
    bool ReadElement(const DataElement& element);
    // The same from a pulled document; the reader was made on the element's
    // start and ends as its Next does.
    bool Read(DataElementReader& reader);
    // Appends a "Tweak" element; nothing for texture tweaks.
    void Write(DataNode& parent) const;

    // A plain value: one word for kFloat and kInt, four for kFloat4 and
    // kInt4; false for any other kind.
    bool SetValue(const char* name, std::int32_t type, const void* value);
    // A texture value, held only for the texture kinds (true then).
    bool SetTexture(const char* name, std::int32_t type, const RefHolder<DAL_Texture>& texture);
    // Scales float values; other kinds stay.
    void Scale(float factor);
    void ClearParameters();

    std::uint64_t nameHash = 0;
    // Texture tweaks: the hash of the name followed by "ExtAlpha".
    std::uint64_t alphaNameHash = 0;
    EffectParameter* parameter = nullptr;
    EffectParameter* alphaParameter = nullptr;
    std::int32_t type = 0;
    std::uint32_t data[4] = {};
    RefHolder<DAL_Texture> texture;

private:
    void Clear();
};
