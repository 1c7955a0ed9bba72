/*
 * Builds and maintains the list of passes under one technique of an effect. The constructor reads
 * passes from the XML element in file order; GetPassVariant later appends derived passes to the
 * same list on request. Lookups by name or index and BindAllPasses therefore walk both kinds, told
 * apart by whether GetBase is null.
 */
#include "render/EffectTechnique.h"

#include "core/HashId.h"
#include "core/XmlNode.h"
#include "render/Effect.h"
#include "render/EffectAttributes.h"
#include "render/EffectPass.h"

#include <cstring>

namespace
{
bool IsPassElement(const XmlNode& node)
{
    return node.IsElement() && node.HasValue("Pass");
}
} // namespace

EffectTechnique::EffectTechnique(Effect& effect, const XmlNode& element) : effect_(effect)
{
    if (const char* name = EffectAttributes::Text(element, "Name"))
        name_.AssignCString(name);
    nameHash_ = HashIdString(name_.CStr());
    for (const XmlNode* child = element.GetFirstChildElement(); child != nullptr; child = child->GetNextSibling())
    {
        if (IsPassElement(*child))
            passes_.push_back(std::make_unique<EffectPass>(*this, *child));
    }
    // Registration comes last, when the name, its hash and the passes are already in place.
    effect_.AddTechnique(this);
}

EffectTechnique::~EffectTechnique() = default;

RefHolder<Effect>* EffectTechnique::GetEffect(RefHolder<Effect>* out) const
{
    out->Assign(&effect_);
    return out;
}

EffectPass* EffectTechnique::FindPass(const char* name) const
{
    for (const std::unique_ptr<EffectPass>& pass : passes_)
    {
        if (std::strcmp(pass->GetName().CStr(), name) == 0)
            return pass.get();
    }
    return nullptr;
}

EffectPass* EffectTechnique::GetPass(std::uint32_t index) const
{
    return index < passes_.size() ? passes_[index].get() : nullptr;
}

void EffectTechnique::BindAllPasses()
{
    for (const std::unique_ptr<EffectPass>& pass : passes_)
        pass->BindResources();
}

void EffectTechnique::Reload(const XmlNode& element)
{
    // This destroys the variants, so pointers earlier returned by GetPassVariant must not be used
    // after a reload. Passes read from the file keep their addresses.
    std::erase_if(passes_, [](const std::unique_ptr<EffectPass>& pass) { return pass->GetBase() != nullptr; });
    for (const XmlNode* child = element.GetFirstChildElement(); child != nullptr; child = child->GetNextSibling())
    {
        if (!IsPassElement(*child))
            continue;
        const char* name = EffectAttributes::Text(*child, "Name");
        // A pass without a name is looked up as the empty string. Of several passes with the same
        // name, the first is the one reloaded.
        if (EffectPass* pass = FindPass(name != nullptr ? name : ""))
            pass->Reload(*child);
        else
            passes_.push_back(std::make_unique<EffectPass>(*this, *child));
    }
}

EffectPass* EffectTechnique::GetPassVariant(EffectPass& base, const RefHolder<RefCounted>& pixel,
                                            const RefHolder<RefCounted>& vertex, const RefHolder<RefCounted>& geometry)
{
    for (const std::unique_ptr<EffectPass>& pass : passes_)
    {
        if (pass->GetBase() != nullptr && pass->MatchesVariant(base, pixel, vertex, geometry))
            return pass.get();
    }
    // A variant cannot serve as a base, so no chain of variants arises.
    if (base.GetBase() != nullptr)
        return nullptr;
    // Growing the vector moves only the owning pointers, so passes already handed out stay where
    // they are.
    passes_.push_back(std::make_unique<EffectPass>(base, pixel, vertex, geometry));
    return passes_.back().get();
}
