/*
 * Builds the model's table of tweakable material parameters once and answers names for its
 * entries. GetTweakables fills the table from the pieces' materials and keeps it while
 * kTweaksBuilt is set. The two name queries fetch that table first, which may wait for the model
 * to load, and then search the pieces again for a name that fits the entry's hash or part key.
 */
#include "scene/ModelResource.h"

#include "render/MaterialBinding.h"

namespace
{
// The first non-null answer of answer over the parts, then the blend-shape
// meshes, in order: the order of the tweak table.
template <typename Answer>
const char* FirstTweakAnswer(const std::vector<RefHolder<MeshPart>>& parts,
                             const std::vector<RefHolder<BlendShapeMesh>>& meshes, Answer answer)
{
    for (const RefHolder<MeshPart>& part : parts)
        if (const char* found = answer(*part))
            return found;
    for (const RefHolder<BlendShapeMesh>& mesh : meshes)
        if (const char* found = answer(*mesh))
            return found;
    return nullptr;
}
} // namespace

const std::vector<MaterialTweakOverride>& ModelResource::GetTweakables()
{
    if ((flags_ & kTweaksBuilt) != 0)
        return tweakables_;
    WaitLoaded();
    flags_ |= kTweaksBuilt;
    tweakables_.clear();
    // The callback answers null each time, so the walk never stops early and reaches every piece.
    FirstTweakAnswer(parts_, blendShapeMeshes_, [this](const auto& piece) -> const char* {
        if (const RefHolder<MaterialBinding>& material = piece.GetMaterial())
            material->ExportTweaks(tweakables_, piece.GetNameId());
        return nullptr;
    });
    return tweakables_;
}

const char* ModelResource::GetTweakableName(std::uint32_t index)
{
    const std::vector<MaterialTweakOverride>& table = GetTweakables();
    if (index >= table.size())
        return nullptr;
    // The first material that knows the hash gives the name; pieces without a material are passed
    // over.
    return FirstTweakAnswer(parts_, blendShapeMeshes_, [&](const auto& piece) -> const char* {
        const RefHolder<MaterialBinding>& material = piece.GetMaterial();
        return material ? material->GetTweakName(table[index].nameHash) : nullptr;
    });
}

const char* ModelResource::GetTweakablePartName(std::uint32_t index)
{
    const std::vector<MaterialTweakOverride>& table = GetTweakables();
    if (index >= table.size())
        return nullptr;
    return FirstTweakAnswer(parts_, blendShapeMeshes_, [&](const auto& piece) -> const char* {
        // Several pieces may share a key, so an unnamed one lets the search go on.
        if (piece.GetMaterial() && piece.GetNameId() == table[index].partKey && !piece.GetName().IsEmpty())
            return piece.GetName().CStr();
        return nullptr;
    });
}
