#pragma once

#include "core/String.h"
#include "render/MaterialTweak.h"
#include "render/MaterialTweakOverride.h"
#include "render/TextureRename.h"

#include <array>
#include <cstdint>
#include <vector>

class DataElement;
class DataElementReader;
class DataNode;
class TypedValue;

// How one mesh part is drawn: the effect, up to sixteen textures, the fur
// shells and fixed parameter values (tweaks). Read from and written to the
// "Material" element of model documents. Descriptions with equal content
// share one binding, found by the 64-bit content hash; after changing fields
// directly, call ComputeHash.
//
// Effect names end in ".efo" in memory and ".shd" in documents; a skinned
// mesh uses the variant "<base>HS.efo", which is never stored. An effect
// name beginning with "<?xml" is an inline effect source.
class MaterialDesc
{
public:
    static constexpr std::uint32_t kTextureSlots = 16;
    static constexpr const char* kDefaultEffect = "Default.efo";

    MaterialDesc() : MaterialDesc(kDefaultEffect, 1, 0.0f) {}
    MaterialDesc(const char* effectName, std::int32_t shellCount, float shellDistance);
    // Copies resolve their tweaks again against their own effect.
    MaterialDesc(const MaterialDesc& other);
    MaterialDesc& operator=(const MaterialDesc& other);
    MaterialDesc(MaterialDesc&&) noexcept = default;
    MaterialDesc& operator=(MaterialDesc&&) noexcept = default;

    // Back to the default effect, name, shells and reserved values with no
    // tweaks; the textures stay and the hash is left as it was.
    void Reset();
    // From the "Material" element of a document tree; the renames apply
    // afterwards.
    void ReadElement(const DataElement& element, const TextureRenameList& renames, bool skinned);
    // From a pulled document, the reader made on the "Material" element's
    // start; never the skinned variant (see MakeSkinned).
    void Read(DataElementReader& reader);
    // Appends a "Material" element of the parent's document form.
    void Write(DataNode& parent) const;

    void ComputeHash();
    // Switches to the skinned variant of the effect; rehashes even when the
    // name already is one.
    void MakeSkinned();
    void ApplyTextureRenames(const TextureRenameList& renames);
    void DropTextureTweaks();
    // Appends an entry for each tweak whose name the list does not yet hold
    // for this part.
    void ExportTweaks(std::vector<MaterialTweakOverride>& list, std::uint64_t partKey) const;

    std::uint64_t GetHash() const { return hash_; }
    std::uint64_t GetNameId() const { return nameId_; }
    void SetNameId(std::uint64_t nameId) { nameId_ = nameId; }
    const String& GetEffectName() const { return effectName_; }
    // Empty for a slot without a texture.
    const String& GetTextureName(std::uint32_t slot) const { return textureNames_[slot]; }
    void SetTextureName(std::uint32_t slot, const char* name) { textureNames_[slot].AssignCString(name); }
    std::int32_t GetShellCount() const { return shellCount_; }
    float GetShellDistance() const { return shellDistance_; }
    std::vector<MaterialTweak>& GetTweaks() { return tweaks_; }
    const std::vector<MaterialTweak>& GetTweaks() const { return tweaks_; }

private:
    void ReadAttribute(const String& name, const TypedValue& value, const char* effectSuffix);

    std::uint64_t hash_ = 0;
    std::uint64_t nameId_ = 0;
    String effectName_;
    std::array<String, kTextureSlots> textureNames_;
    std::int32_t shellCount_ = 1;
    float shellDistance_ = 0.0f;
    // Kept, copied and hashed; nothing reads or writes them.
    std::int32_t reserved_[2] = {-1, -1};
    std::vector<MaterialTweak> tweaks_;
};
