/*
 * Connects an effect's definitions with the masks, models and textures they name. SetUpHitMask
 * turns the hit-mask entry into a mask and two rectangles, one in effect units and one in mask
 * pixels, then takes the entry out of the lists. LoadReferences fills in what the remaining
 * definitions need, a model where one can be had and textures otherwise. Run after SetUpHitMask,
 * it loads nothing for a definition that only the hit mask used.
 */
#include "particles/ParticleCurves.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleMasks.h"
#include "particles/ParticleModelName.h"
#include "particles/ParticleResourceCaches.h"

#include "core/TruncToInt32.h"
#include "render/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
constexpr std::int32_t kMaskEmitterKind = 2;
constexpr std::int32_t kModelParticle = 0;

// Emitter curves: position x and y, scale, size.
constexpr std::size_t kHitEmitterX = 0;
constexpr std::size_t kHitEmitterY = 2;
constexpr std::size_t kHitEmitterScale = 14;
constexpr std::size_t kHitEmitterSize = 16;
// Particle definition curves: offset x and y, size x and y.
constexpr std::size_t kHitParticleX = 0;
constexpr std::size_t kHitParticleY = 2;
constexpr std::size_t kHitParticleWidth = 6;
constexpr std::size_t kHitParticleHeight = 8;

// Emitter curves are read at frame 0 and particle curves at age 0, so the hit rectangle is fixed
// and does not follow the animation.
template <std::size_t Pairs>
float HitCurveStart(const ParticleCurveSet<Pairs>& set, std::size_t curve)
{
    return CurveValueAt(set.curves[curve], 0);
}

template <std::size_t Pairs>
float HitCurveAtBirth(const ParticleCurveSet<Pairs>& set, std::size_t curve, std::int32_t frames)
{
    return EvaluateParticleCurve(set.curves[curve], 0, frames);
}

bool HitIndexFits(std::int32_t index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Turns a texture fraction into a pixel index that stays inside the mask: with size 64, 0.5 gives
// 32 and 1.0 gives 63 instead of 64. The inner max keeps the upper bound at 0 for an empty mask,
// as std::clamp needs bounds in order.
std::int32_t HitMaskSide(float fraction, std::int32_t size)
{
    return std::clamp(TruncToInt32(fraction * static_cast<float>(size)), 0, std::max(size - 1, 0));
}

// One '*' anywhere in the name is enough; an empty name gives false.
bool NamesNoModel(const String& modelName)
{
    return std::find(modelName.CStr(), modelName.CStr() + modelName.Length(), '*') !=
           modelName.CStr() + modelName.Length();
}
} // namespace

void ParticleEffectData::SetUpHitMask(ParticleResourceCaches& caches)
{
    const auto found = std::find_if(entries.begin(), entries.end(), [](const auto& entry) { return entry->isHitMask; });
    if (found == entries.end())
        return;
    const EmitterEntry& entry = **found;
    // These early returns leave the entry in the list and an earlier hit mask in place.
    if (!HitIndexFits(entry.modelEmitterIndex, modelEmitters.size()) ||
        !HitIndexFits(entry.emitterIndex, emitters.size()))
        return;
    // Copied because the entry is erased below while its index is still needed.
    const std::int32_t definitionIndex = entry.modelEmitterIndex;
    const ModelEmitterData& particle = *modelEmitters[static_cast<std::size_t>(definitionIndex)];
    if (particle.textureNames.empty())
        return;
    const ParticleEmitterData& emitter = *emitters[static_cast<std::size_t>(entry.emitterIndex)];

    HitMask* mask = caches.GetHitMask(particle.textureNames.front());
    // hitMask holds one reference, given back when it is replaced. A null result replaces the old
    // mask too, and the rectangles then keep their earlier values.
    if (HitMask* old = std::exchange(hitMask, mask))
        old->Release();
    if (mask != nullptr)
    {
        const float scale = HitCurveStart(emitter.curves, kHitEmitterScale);
        const auto frames = static_cast<std::int16_t>(particle.lifeFrames);
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        // With this flag the position curves are not read and the particle sits on the emitter.
        // The emitter's scale acts on the particle's offset, not on the emitter's own position.
        if ((particle.flags & kNoPositionCurves) == 0)
        {
            offsetX = HitCurveAtBirth(particle.curves, kHitParticleX, frames) * scale;
            offsetY = HitCurveAtBirth(particle.curves, kHitParticleY, frames) * scale;
        }
        const float x = HitCurveStart(emitter.curves, kHitEmitterX) + offsetX;
        const float y = HitCurveStart(emitter.curves, kHitEmitterY) + offsetY;
        const float size = HitCurveStart(emitter.curves, kHitEmitterSize);
        float sizeX = size;
        float sizeY = size;
        // Without size curves the emitter's size alone scales the sprite, equally on both axes.
        if ((particle.flags & kNoSizeCurves) == 0)
        {
            sizeX = HitCurveAtBirth(particle.curves, kHitParticleWidth, frames) * size;
            sizeY = HitCurveAtBirth(particle.curves, kHitParticleHeight, frames) * size;
        }
        const float halfWidth = particle.spriteWidth * sizeX * 0.5f;
        const float halfHeight = particle.spriteHeight * sizeY * 0.5f;
        // The sprite's own shift grows with its size only when offsetScaled is set. At x 100, a
        // sprite 32 wide at size 2 spans 68 to 132; a scaled offset of 4 becomes 8 and moves that
        // to 76 to 140.
        const float shiftX = particle.offsetScaled ? particle.offsetX * sizeX : particle.offsetX;
        const float shiftY = particle.offsetScaled ? particle.offsetY * sizeY : particle.offsetY;
        hitRect[0] = TruncToInt32(x - halfWidth + shiftX);
        hitRect[1] = TruncToInt32(x + halfWidth + shiftX);
        hitRect[2] = TruncToInt32(y - halfHeight + shiftY);
        hitRect[3] = TruncToInt32(y + halfHeight + shiftY);

        float ua = 0.0f;
        float va = 0.0f;
        float ub = 1.0f;
        float vb = 1.0f;
        particle.GetFirstFrameRect(ua, va, ub, vb);
        // Kept in the order of hitRect, both x sides and then both y sides, so equal indices in
        // the two rectangles name matching edges.
        hitMaskRect[0] = HitMaskSide(ua, mask->width);
        hitMaskRect[1] = HitMaskSide(ub, mask->width);
        hitMaskRect[2] = HitMaskSide(va, mask->height);
        hitMaskRect[3] = HitMaskSide(vb, mask->height);
    }

    // The entry goes even when no mask was found. From here on the reference to it and the
    // iterator are no longer valid.
    entries.erase(found);
    const bool stillUsed = std::any_of(entries.begin(), entries.end(), [&](const auto& other) {
        return other->modelEmitterIndex == definitionIndex;
    });
    if (stillUsed)
        return;
    // Only reached when no other entry uses the definition. The emitter stays in its list, so
    // emitter indices need no change.
    modelEmitters.erase(modelEmitters.begin() + definitionIndex);
    // Closes the gap in the numbering: after definition 2 is removed, index 3 becomes 2, while 1
    // and negative indices stay.
    for (RefHolder<EmitterEntry>& other : entries)
        if (other->modelEmitterIndex >= definitionIndex)
            --other->modelEmitterIndex;
}

void ParticleEffectData::LoadReferences(ParticleResourceCaches& caches)
{
    for (RefHolder<ParticleEmitterData>& emitter : emitters)
        if (emitter->kind == kMaskEmitterKind && !emitter->maskTexture.IsEmpty())
            emitter->SetTextureMask(
                caches.GetTextureMask(emitter->maskTexture, emitter->maskTransparent, emitter->maskColours));

    for (RefHolder<ModelEmitterData>& particle : modelEmitters)
    {
        // A definition of another type gives up models it may hold, which sends it on to the
        // textures below. One that already has a model is not loaded again, so a repeated call
        // does not add a second.
        if (particle->particleType != kModelParticle)
            particle->ClearModels();
        else if (NamesNoModel(particle->modelName))
            std::fprintf(stderr, "Particle effect [%s]: model name \"%s\" holds '*', no model is shown\n",
                         fileName.CStr(), particle->modelName.CStr());
        else if (particle->models.empty())
        {
            // A null result leaves the list empty, and the particle falls back to textures. On
            // success release() passes ownership to the list, which stores plain pointers.
            if (std::unique_ptr<ParticleModel> model = caches.LoadModel(particle->modelName))
                particle->models.push_back(model.release());
        }
        if (!particle->models.empty())
            continue;
        // Cleared first so that a repeated call replaces the textures; each one then has the index
        // of its name.
        particle->textures.clear();
        for (const String& name : particle->textureNames)
            particle->textures.push_back(LoadParticleTexture(name));
        if (particle->textureNames.empty())
        {
            RefHolder<DAL_Texture2D> white;
            if (const Renderer* renderer = PeekRenderer())
                renderer->GetWhiteTexture(white);
            // Pushed even without a renderer, when the holder is null, so the list has one element
            // although no texture is named.
            particle->textures.push_back(std::move(white));
        }
    }
}

// The span only views the definition's own list, so it must not be kept across a change to that
// list.
std::span<ParticleModel* const> ParticleEffectData::ModelsOf(const ModelEmitterData& definition) const
{
    return definition.models;
}

const ParticleMaskPoints* ParticleEffectData::MaskOf(const ParticleEmitterData& emitter) const
{
    return emitter.GetMaskPoints();
}
