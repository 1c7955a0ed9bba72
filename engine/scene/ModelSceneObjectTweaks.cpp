/*
 * Keeps one object's own values for the tweakables of its model. The model's table is the shared
 * list of what exists; tweakValues holds copies of its entries, matched by serial and added on
 * first use. The setters write into those copies and raise their flag, while
 * UpdateAnimatedTweakables fills the unflagged ones from bones. Indices refer to the model's
 * table, not to tweakValues, whose order depends on which value was used first.
 */
#include "scene/ModelSceneObject.h"

#include "core/HashId.h"
#include "render/MaterialTweak.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace
{
// A tweak of three floats, which only a bone can give.
constexpr std::int32_t kAnimatedTweakFloat3 = 3;

// The name of the bone that drives a tweakable: the material's name
// identifier and the parameter's hash in upper-case hexadecimal.
std::uint64_t AnimatedTweakableBoneId(const MaterialTweakOverride& entry)
{
    // The longest name is 20 + 16 + 3 + 16 = 55 characters and a terminator, which fits. The
    // numbers carry no leading zeros: identifiers 0x1A and 0xFF give
    // "AnimatedTweakable_0x1A_0xFF", and the bone must be named just so.
    char name[64];
    std::snprintf(name, sizeof name, "AnimatedTweakable_0x%" PRIX64 "_0x%" PRIX64, entry.materialNameId,
                  entry.nameHash);
    return HashIdString(name);
}

// The texture tweak type that takes a texture of the kind; 0 for a kind
// that is no texture.
std::int32_t TextureTweakTypeOf(DAL_ResourceKind kind)
{
    switch (kind)
    {
    case DAL_KIND_TEXTURE1D:
        return MaterialTweakType::kTexture1D;
    case DAL_KIND_TEXTURE2D:
        return MaterialTweakType::kTexture2D;
    case DAL_KIND_TEXTURE3D:
        return MaterialTweakType::kTexture3D;
    case DAL_KIND_TEXTURECUBE:
        return MaterialTweakType::kTextureCube;
    default:
        return 0;
    }
}

void CopyAnimatedTweakFloats(MaterialTweakOverride& entry, const float* values, std::size_t count)
{
    // Floats past count keep what they held; count must not exceed the four that data holds.
    std::memcpy(entry.data, values, count * sizeof(float));
}
} // namespace

const MaterialTweakOverride* ModelSceneObject::FindTableTweakable(std::uint32_t index) const
{
    if (!resource)
        return nullptr;
    const std::vector<MaterialTweakOverride>& table = resource->GetTweakables();
    // The pointer leads into the model's cached table and lasts only until that table is rebuilt.
    return index < table.size() ? &table[index] : nullptr;
}

MaterialTweakOverride* ModelSceneObject::FindOrAddTweakValue(std::uint32_t index)
{
    const MaterialTweakOverride* tweakable = FindTableTweakable(index);
    if (tweakable == nullptr)
        return nullptr;
    for (MaterialTweakOverride& entry : tweakValues)
        if (entry.serial == tweakable->serial)
            return &entry;
    // The copy starts with the model's own value. Adding may move the vector's storage, so
    // pointers from earlier calls must not be kept across this one.
    return &tweakValues.emplace_back(*tweakable);
}

std::uint32_t ModelSceneObject::GetTweakableCount() const
{
    return resource ? static_cast<std::uint32_t>(resource->GetTweakables().size()) : 0;
}

std::uint32_t ModelSceneObject::FindTweakable(std::uint64_t nameHash, std::uint64_t partKey) const
{
    if (!resource)
        return kNoTweakable;
    const std::vector<MaterialTweakOverride>& table = resource->GetTweakables();
    // Both keys are compared because several parts may have a parameter of the same name.
    for (std::size_t index = 0; index < table.size(); ++index)
        if (table[index].nameHash == nameHash && table[index].partKey == partKey)
            return static_cast<std::uint32_t>(index);
    return kNoTweakable;
}

std::uint32_t ModelSceneObject::FindTweakableByName(const char* name, const char* partName) const
{
    return FindTweakable(HashIdString(name), HashIdString(partName));
}

std::int32_t ModelSceneObject::GetTweakableType(std::uint32_t index) const
{
    const MaterialTweakOverride* tweakable = FindTableTweakable(index);
    return tweakable != nullptr ? tweakable->type : 0;
}

std::uint64_t ModelSceneObject::GetTweakablePartKey(std::uint32_t index) const
{
    const MaterialTweakOverride* tweakable = FindTableTweakable(index);
    return tweakable != nullptr ? tweakable->partKey : 0;
}

const char* ModelSceneObject::GetTweakableName(std::uint32_t index) const
{
    return resource ? resource->GetTweakableName(index) : nullptr;
}

const char* ModelSceneObject::GetTweakablePartName(std::uint32_t index) const
{
    return resource ? resource->GetTweakablePartName(index) : nullptr;
}

void ModelSceneObject::SetTweakableValue(std::uint32_t index, const void* value)
{
    if (value == nullptr)
        return;
    MaterialTweakOverride* entry = FindOrAddTweakValue(index);
    if (entry == nullptr)
        return;
    // The entry's type decides how many bytes are read, so the caller must supply 4 or 16 to match
    // GetTweakableType.
    switch (entry->type)
    {
    case MaterialTweakType::kFloat:
    case MaterialTweakType::kInt:
        std::memcpy(entry->data, value, sizeof(entry->data[0]));
        break;
    case MaterialTweakType::kFloat4:
    case MaterialTweakType::kInt4:
        std::memcpy(entry->data, value, sizeof(entry->data));
        break;
    default:
        return;
    }
    // The flag is raised only after a value was written; a refused type returns before it.
    entry->flag = 1;
}

void ModelSceneObject::SetTweakableTexture(std::uint32_t index, const RefHolder<DAL_Texture>& texture)
{
    MaterialTweakOverride* entry = FindOrAddTweakValue(index);
    if (entry == nullptr || !MaterialTweakType::IsTexture(entry->type))
        return;
    // The old texture goes before the kind is checked, so a refused texture leaves none behind and
    // the flag as it was.
    entry->texture.Reset(nullptr);
    if (texture)
    {
        if (TextureTweakTypeOf(texture->GetKind()) != entry->type)
            return;
        entry->texture = texture;
    }
    // An empty holder gets here as well: having no texture then counts as a value set by code.
    entry->flag = 1;
}

void ModelSceneObject::UpdateAnimatedTweakables()
{
    if ((flags & kFlagTweaksPrepared) == 0)
    {
        // The mark is set before any test, so the linking is tried once even if it ends early. The
        // first call therefore has to come when the object is ready, as it does from Render;
        // before that there is no skeleton to search.
        flags |= kFlagTweaksPrepared;
        if (!resource || (resource->GetFlags() & ModelResource::kNamedMaterials) == 0)
            return;
        // All values are added before the bones are linked, so each unflagged one gets its lookup.
        for (std::uint32_t index = 0; index < GetTweakableCount(); ++index)
            FindOrAddTweakValue(index);
        if (const SkeletonInstance* skeleton = GetSkeleton())
            for (MaterialTweakOverride& entry : tweakValues)
                if (entry.flag == 0)
                    entry.drivingBone = skeleton->FindBoneById(AnimatedTweakableBoneId(entry));
    }
    for (MaterialTweakOverride& entry : tweakValues)
    {
        if (entry.flag != 0 || entry.drivingBone == nullptr)
            continue;
        const Matrix4& local = entry.drivingBone->GetLocal();
        const Vector4& translation = local.rows[3];
        // The fourth value is the x of the first row, which is the x scale for an unrotated bone.
        // An unscaled, unrotated bone at (1, 2, 3) gives 1 to a float, 1, 2, 3 to a three-float
        // tweak and 1, 2, 3, 1 to a four-float one.
        const float values[4] = {translation.x, translation.y, translation.z, local.rows[0].x};
        switch (entry.type)
        {
        case MaterialTweakType::kFloat:
            CopyAnimatedTweakFloats(entry, values, 1);
            break;
        case kAnimatedTweakFloat3:
            CopyAnimatedTweakFloats(entry, values, 3);
            break;
        case MaterialTweakType::kFloat4:
            CopyAnimatedTweakFloats(entry, values, 4);
            break;
        // Integer and texture tweaks are not driven by bones and keep their value.
        default:
            break;
        }
    }
}
