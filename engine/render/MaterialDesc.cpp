/*
 * Holds a material's effect name, shell settings, texture names and tweaks, reads and writes them
 * as data elements, and condenses them into a hash by which equal descriptions can share a
 * binding. Both readers start from defaults, pass attributes through ReadAttribute, collect the
 * tweaks and compute the hash last. Stored effect names end in .shd and names in memory in .efo or
 * HS.efo, so reading and writing swap the ending. Code that changes a hashed field has to run
 * ComputeHash afterwards, as ReadAttribute leaves that to its callers.
 */
#include "render/MaterialDesc.h"

#include "core/AppendChildElement.h"
#include "core/ByteOrder.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/DataValue.h"
#include "core/Md5.h"
#include "vfs/Path.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
    constexpr const char* kMaterialElement = "Material";
    constexpr const char* kShaderNameAttribute = "ShaderName";
    constexpr const char* kNameIdAttribute = "NameMD5";
    constexpr const char* kShellCountAttribute = "NumShells";
    constexpr const char* kShellDistanceAttribute = "ShellsDistance";
    constexpr const char* kTweakChild = "Tweak";

    constexpr const char* kSkinnedDefaultEffect = "DefaultHS.efo";
    constexpr const char* kEffectExtension = ".efo";
    constexpr const char* kSkinnedEffectEnding = "HS.efo";
    constexpr const char* kStoredEffectExtension = ".shd";
    constexpr const char* kInlineEffectStart = "<?xml";
    // ".efo" and ".shd" alike.
    constexpr std::uint32_t kEffectExtensionLength = 4;

    // "Tex0Name" to "Tex15Name".
    struct MaterialTextureSlotNames
    {
        MaterialTextureSlotNames()
        {
            for (std::uint32_t slot = 0; slot < MaterialDesc::kTextureSlots; ++slot)
                std::snprintf(names[slot], sizeof(names[slot]), "Tex%uName", slot);
        }
        // The longest name, Tex15Name, takes ten bytes with its terminating zero.
        char names[MaterialDesc::kTextureSlots][12];
    };

    const MaterialTextureSlotNames& GetMaterialTextureSlotNames()
    {
        static const MaterialTextureSlotNames names;
        return names;
    }

    // Reads length characters from both texts without looking for an end, so callers check the
    // lengths first. The casts matter because tolower is undefined for negative char values.
    bool SameEffectNameLetters(const char* text, const char* expected, std::uint32_t length)
    {
        for (std::uint32_t i = 0; i < length; ++i)
        {
            if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(expected[i])))
                return false;
        }
        return true;
    }

    bool EffectNameEndsWith(const String& text, const char* ending)
    {
        const auto length = static_cast<std::uint32_t>(std::strlen(ending));
        // The length test comes first; for a text shorter than the ending, the start pointer would
        // lie before the text.
        return text.Length() >= length && SameEffectNameLetters(text.CStr() + text.Length() - length, ending, length);
    }

    bool EffectNameStartsWith(const String& text, const char* start)
    {
        const auto length = static_cast<std::uint32_t>(std::strlen(start));
        return text.Length() >= length && SameEffectNameLetters(text.CStr(), start, length);
    }

    // The text without its last count characters, then the ending; the text
    // is emptied first when it is no longer than count.
    String ReplaceEffectEnding(const String& text, std::uint32_t count, const char* ending)
    {
        // The removed characters are not checked. Stone.shd with count 4 and .efo gives Stone.efo,
        // while a text of four characters or fewer gives just .efo.
        String result;
        if (text.Length() > count)
            result.Assign(text.CStr(), text.Length() - count);
        result.Append(ending, static_cast<std::uint32_t>(std::strlen(ending)));
        return result;
    }

    // A fixed byte order makes the same value feed the same bytes to the digest on every
    // processor.
    template <typename T>
    void HashMaterialBytes(Md5& digest, T value)
    {
        std::uint8_t bytes[sizeof(T)];
        ByteOrder::StoreLittleEndian(value, bytes);
        digest.Update(bytes, sizeof(bytes));
    }
}

MaterialDesc::MaterialDesc(const char* effectName, std::int32_t shellCount, float shellDistance)
    : effectName_(effectName), shellCount_(shellCount), shellDistance_(shellDistance)
{
    ComputeHash();
}

MaterialDesc::MaterialDesc(const MaterialDesc& other)
    : hash_(other.hash_), nameId_(other.nameId_), effectName_(other.effectName_),
      textureNames_(other.textureNames_), shellCount_(other.shellCount_), shellDistance_(other.shellDistance_),
      reserved_{other.reserved_[0], other.reserved_[1]}, tweaks_(other.tweaks_)
{
    // Parameter pointers belong to the effect the other description was resolved against, so a
    // copy starts without them and needs its own ResolveTweaks call.
    for (MaterialTweak& tweak : tweaks_)
        tweak.ClearParameters();
}

MaterialDesc& MaterialDesc::operator=(const MaterialDesc& other)
{
    // Copies first and then moves the temporary in, so the copy constructor's clearing of
    // parameters applies here too. This depends on a move assignment: without one, the statement
    // would call this same operator again without end.
    if (this != &other)
        *this = MaterialDesc(other);
    return *this;
}

void MaterialDesc::Reset()
{
    effectName_.AssignCString(kDefaultEffect);
    nameId_ = 0;
    shellCount_ = 1;
    shellDistance_ = 0.0f;
    reserved_[0] = -1;
    reserved_[1] = -1;
    tweaks_.clear();
}

// Takes one attribute and ignores names it does not know. The suffix replaces the stored ending,
// so Stone.shd becomes StoneHS.efo for a skinned reader and Stone.efo otherwise.
void MaterialDesc::ReadAttribute(const String& name, const TypedValue& value, const char* effectSuffix)
{
    if (DataNameIs(name, kShaderNameAttribute))
    {
        // The stored name ends in ".shd".
        effectName_ = ReplaceEffectEnding(value.GetStringValue(), kEffectExtensionLength, effectSuffix);
        return;
    }
    if (DataNameIs(name, kNameIdAttribute))
    {
        nameId_ = value.GetU64();
        return;
    }
    if (DataNameIs(name, kShellCountAttribute))
    {
        // Stored unsigned; Write casts the other way, so a negative count survives the round trip.
        shellCount_ = static_cast<std::int32_t>(value.GetU32());
        return;
    }
    if (DataNameIs(name, kShellDistanceAttribute))
    {
        shellDistance_ = value.GetFloat();
        return;
    }
    const MaterialTextureSlotNames& slots = GetMaterialTextureSlotNames();
    for (std::uint32_t slot = 0; slot < kTextureSlots; ++slot)
    {
        if (DataNameIs(name, slots.names[slot]))
        {
            textureNames_[slot].AssignString(value.GetStringValue());
            return;
        }
    }
}

// Resets to defaults first, so attributes absent from the element do not keep values from an
// earlier read. Tweaks that fail to read are dropped, and the rest of the material is still used.
void MaterialDesc::ReadElement(const DataElement& element, const TextureRenameList& renames, bool skinned)
{
    *this = MaterialDesc(skinned ? kSkinnedDefaultEffect : kDefaultEffect, 1, 0.0f);
    const char* suffix = skinned ? kSkinnedEffectEnding : kEffectExtension;
    for (std::uint32_t index = 0; index < element.GetAttributeCount(); ++index)
    {
        const DataAttribute& attribute = *element.GetAttribute(static_cast<std::int32_t>(index));
        ReadAttribute(attribute.GetName(), attribute, suffix);
    }
    for (DataNode* child = element.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        const DataElement* tweakElement = child->AsElement();
        if (tweakElement == nullptr || !DataNameIs(tweakElement->GetName(), kTweakChild))
            continue;
        MaterialTweak tweak;
        if (tweak.ReadElement(*tweakElement))
            tweaks_.push_back(std::move(tweak));
    }
    // Also computes the hash, even when the rename list is empty, so no separate ComputeHash call
    // is needed here.
    ApplyTextureRenames(renames);
}

// The streaming counterpart of ReadElement: it takes no renames, uses the plain .efo ending and
// therefore computes the hash itself.
void MaterialDesc::Read(DataElementReader& reader)
{
    *this = MaterialDesc();
    bool inElement = reader.Next();
    while (inElement)
    {
        if (reader.OnAttribute())
        {
            ReadAttribute(reader.GetName(), reader.GetValue(), kEffectExtension);
            inElement = reader.Next();
        }
        else if (reader.OnChild(kTweakChild))
        {
            // The nested reader works on the same underlying reader, so the outer loop has to go
            // on through Resume, which is given the nested one, and not through Next.
            DataElementReader tweakReader(reader.GetReader());
            MaterialTweak tweak;
            if (tweak.Read(tweakReader))
                tweaks_.push_back(std::move(tweak));
            inElement = reader.Resume(tweakReader);
        }
        else
            inElement = reader.Next();
    }
    ComputeHash();
}

void MaterialDesc::Write(DataNode& parent) const
{
    DataElement* element = AppendChildElement(parent, kMaterialElement);
    if (element == nullptr)
        return;
    // An effect name may hold the effect's own XML text instead of a file name; the default
    // effect's name is written in its place.
    const String inMemory = EffectNameStartsWith(effectName_, kInlineEffectStart) ? String(kDefaultEffect) : effectName_;
    // The longer ending is tested first, so StoneHS.efo loses six characters and is stored as
    // Stone.shd. Taking off four would store StoneHS.shd, and a skinned read would then give
    // StoneHSHS.efo.
    const std::uint32_t ending = EffectNameEndsWith(inMemory, kSkinnedEffectEnding)
                                     ? static_cast<std::uint32_t>(std::strlen(kSkinnedEffectEnding))
                                     : kEffectExtensionLength;
    element->AddString(kShaderNameAttribute, ReplaceEffectEnding(inMemory, ending, kStoredEffectExtension).CStr());
    // Zero stands for no id and is left out, as are empty texture slots below; the readers'
    // defaults cover both.
    if (nameId_ != 0)
        element->AddU64(kNameIdAttribute, nameId_);
    element->AddU32(kShellCountAttribute, static_cast<std::uint32_t>(shellCount_));
    element->AddFloat(kShellDistanceAttribute, shellDistance_);
    const MaterialTextureSlotNames& slots = GetMaterialTextureSlotNames();
    for (std::uint32_t slot = 0; slot < kTextureSlots; ++slot)
    {
        if (!textureNames_[slot].IsEmpty())
            element->AddString(slots.names[slot], textureNames_[slot].CStr());
    }
    for (const MaterialTweak& tweak : tweaks_)
        tweak.Write(*element);
}

// The fields go in a fixed order, and changing that order or adding a field changes the resulting
// hashes.
void MaterialDesc::ComputeHash()
{
    Md5 digest;
    digest.UpdatePath(effectName_.CStr());
    for (std::uint32_t slot = 0; slot < kTextureSlots; ++slot)
    {
        // An empty slot counts by its position.
        if (textureNames_[slot].IsEmpty())
            HashMaterialBytes(digest, slot);
        else
            digest.UpdatePath(textureNames_[slot].CStr());
    }
    HashMaterialBytes(digest, nameId_);
    HashMaterialBytes(digest, static_cast<std::uint32_t>(shellCount_));
    // Hashes the bit pattern, so 0.0 and -0.0 count as different distances.
    HashMaterialBytes(digest, std::bit_cast<std::uint32_t>(shellDistance_));
    HashMaterialBytes(digest, static_cast<std::uint32_t>(reserved_[0]));
    HashMaterialBytes(digest, static_cast<std::uint32_t>(reserved_[1]));
    for (const MaterialTweak& tweak : tweaks_)
    {
        // Slot textures already count through their names above. Skipping texture tweaks also
        // means that those a MaterialBinding appends to its copy do not put hash_ out of date.
        if (MaterialTweakType::IsTexture(tweak.type))
            continue;
        HashMaterialBytes(digest, tweak.nameHash);
        HashMaterialBytes(digest, static_cast<std::uint32_t>(tweak.type));
        for (const std::uint32_t word : tweak.data)
            HashMaterialBytes(digest, word);
    }
    hash_ = digest.FinalId();
}

void MaterialDesc::MakeSkinned()
{
    const auto skinnedLength = static_cast<std::uint32_t>(std::strlen(kSkinnedEffectEnding));
    // Stone.efo becomes StoneHS.efo, and a second call leaves it alone. A name that is just HS.efo
    // counts as a plain effect called HS and becomes HSHS.efo.
    if (effectName_.Length() <= skinnedLength || !EffectNameEndsWith(effectName_, kSkinnedEffectEnding))
        effectName_ = ReplaceEffectEnding(effectName_, kEffectExtensionLength, kSkinnedEffectEnding);
    ComputeHash();
}

// Renames run in list order over the current names, so a to b followed by b to c turns a into c.
// Both sides are normalized before comparing, so different spellings of one path can match.
void MaterialDesc::ApplyTextureRenames(const TextureRenameList& renames)
{
    for (const TextureRename& rename : renames)
    {
        const String from = Path::Normalized(rename.from);
        for (String& slot : textureNames_)
        {
            if (!slot.IsEmpty() && Path::Equals(Path::Normalized(slot), from))
                slot.AssignString(rename.to);
        }
    }
    ComputeHash();
}

void MaterialDesc::DropTextureTweaks()
{
    // Removes the tweaks alone; the texture names in the slots stay.
    std::erase_if(tweaks_, [](const MaterialTweak& tweak) { return MaterialTweakType::IsTexture(tweak.type); });
    ComputeHash();
}

void MaterialDesc::ExportTweaks(std::vector<MaterialTweakOverride>& list, std::uint64_t partKey) const
{
    for (const MaterialTweak& tweak : tweaks_)
    {
        // An entry already listed for this name and part is kept, so existing overrides win over
        // the material's own values. As list grows during the loop, a repeated tweak name is also
        // exported once, with its first value.
        const bool listed = std::any_of(list.begin(), list.end(), [&](const MaterialTweakOverride& entry) {
            return entry.nameHash == tweak.nameHash && entry.partKey == partKey;
        });
        if (listed)
            continue;
        MaterialTweakOverride entry;
        entry.nameHash = tweak.nameHash;
        entry.materialNameId = nameId_;
        entry.partKey = partKey;
        entry.serial = MaterialTweakOverride::NextSerial();
        entry.type = tweak.type;
        // Texture tweaks fill the texture reference and leave data as constructed; value tweaks
        // copy the four raw words, whose meaning the type gives.
        if (MaterialTweakType::IsTexture(tweak.type))
            entry.texture = tweak.texture;
        else
            std::memcpy(entry.data, tweak.data, sizeof(entry.data));
        list.push_back(std::move(entry));
    }
}
