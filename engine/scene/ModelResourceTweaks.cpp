#include "scene/ModelResource.h"

#include "render/MaterialBinding.h"

const std::vector<MaterialTweakOverride>& ModelResource::GetTweakables()
{
    if ((flags_ & kTweaksBuilt) != 0)
        return tweakables_;
    WaitLoaded();
    flags_ |= kTweaksBuilt;
    tweakables_.clear();
    for (const RefHolder<MeshPart>& part : parts_)
        if (const RefHolder<MaterialBinding>& material = part->GetMaterial())
            material->ExportTweaks(tweakables_, part->GetNameId());
    return tweakables_;
}

const char* ModelResource::GetTweakableName(std::uint32_t index)
{
    const std::vector<MaterialTweakOverride>& table = GetTweakables();
    if (index >= table.size())
        return nullptr;
    for (const RefHolder<MeshPart>& part : parts_)
        if (const RefHolder<MaterialBinding>& material = part->GetMaterial())
            if (const char* name = material->GetTweakName(table[index].nameHash))
                return name;
    return nullptr;
}

const char* ModelResource::GetTweakablePartName(std::uint32_t index)
{
    const std::vector<MaterialTweakOverride>& table = GetTweakables();
    if (index >= table.size())
        return nullptr;
    for (const RefHolder<MeshPart>& part : parts_)
        if (part->GetMaterial() && part->GetNameId() == table[index].partKey && !part->GetName().IsEmpty())
            return part->GetName().CStr();
    return nullptr;
}
