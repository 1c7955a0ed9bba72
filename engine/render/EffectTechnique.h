#pragma once

#include "core/RefHolder.h"
#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class Effect;
class EffectPass;
class XmlNode;

// A named, ordered list of passes of an effect: the passes read from the
// file and the variants derived from them.
class EffectTechnique
{
public:
    // Reads a "Technique" element and appends itself to the effect.
    EffectTechnique(Effect& effect, const XmlNode& element);
    ~EffectTechnique();
    EffectTechnique(const EffectTechnique&) = delete;
    EffectTechnique& operator=(const EffectTechnique&) = delete;

    const String& GetName() const { return name_; }
    std::uint64_t GetNameHash() const { return nameHash_; }
    Effect& GetEffect() const { return effect_; }
    // The owning effect with a reference added.
    RefHolder<Effect>* GetEffect(RefHolder<Effect>* out) const;

    // The first pass of that name (case-sensitive); variants are named
    // "#" + base name + "#" and never answer a base name.
    EffectPass* FindPass(const char* name) const;
    // Null past the end.
    EffectPass* GetPass(std::uint32_t index) const;
    std::uint32_t GetPassCount() const { return static_cast<std::uint32_t>(passes_.size()); }
    // Makes every pass's shaders and bindings now rather than at its first
    // commit.
    void BindAllPasses();
    // Drops the variants, reloads the passes the element names in place and
    // adds the new ones; passes it no longer names stay.
    void Reload(const XmlNode& element);

    // The variant of the base pass with these overrides (each the
    // placeholder of GetEmptyStateObject or a shader), made on the first
    // request; null when the base is itself a variant.
    EffectPass* GetPassVariant(EffectPass& base, const RefHolder<RefCounted>& pixel,
                               const RefHolder<RefCounted>& vertex, const RefHolder<RefCounted>& geometry);

private:
    String name_;
    std::uint64_t nameHash_ = 0;
    std::vector<std::unique_ptr<EffectPass>> passes_;
    Effect& effect_;
};
