#include "FuzzReaders.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleMasks.h"
#include "particles/ParticleResourceCaches.h"
#include "particles/ParticleStreamReader.h"

#include "core/CriticalSection.h"
#include "dal/DAL_PixelTextureHandle.h"

#include <utility>

namespace
{
void ExpectPlayableEntriesInside(const ParticleEffectData& effect, const char* failure)
{
    const auto emitters = static_cast<std::int32_t>(effect.emitters.size());
    const auto definitions = static_cast<std::int32_t>(effect.modelEmitters.size());
    for (const RefHolder<EmitterEntry>& entry : effect.entries)
    {
        if (entry->IsPlayable() && (entry->emitterIndex >= emitters ||
                                    (!entry->childrenOnly && entry->modelEmitterIndex >= definitions)))
            FuzzFailure(failure);
    }
}

struct ParticleFuzzLock
{
    ParticleFuzzLock() { lock.Create(); }
    CriticalSection lock;
};

CriticalSection& ParticleFuzzCriticalSection()
{
    static ParticleFuzzLock made;
    return made.lock;
}

// One 4 x 4 image, half of it translucent, for every mask the effect names.
RefHolder<DAL_TextureHandle> ParticleFuzzImage(const String&)
{
    static DAL_ObjectList<DAL_PixelTextureHandle> list(ParticleFuzzCriticalSection());
    static const std::uint32_t pixels[16] = {0xFFFFFFFF, 0x00000000, 0x80FF0000, 0xFF000000,
                                             0xFFFFFFFF, 0x00000000, 0x80FF0000, 0xFF000000,
                                             0xFFFFFFFF, 0x00000000, 0x80FF0000, 0xFF000000,
                                             0xFFFFFFFF, 0x00000000, 0x80FF0000, 0xFF000000};
    static const RefHolder<DAL_TextureHandle> image =
        RefHolder<DAL_TextureHandle>::Adopt(new DAL_PixelTextureHandle(list, 4, 4, pixels));
    return image;
}

// Finishes an accepted definition as the cache does: the hit-mask entry may
// point anywhere, and what it removes must leave every playable entry
// inside the lists, the mask rectangle inside the mask.
void FinishParticleEffect(ParticleEffectData& effect)
{
    ParticleResourceCaches caches(ParticleFuzzCriticalSection(), ParticleFuzzImage);
    effect.SetUpHitMask(caches);
    effect.LoadReferences(caches);
    ExpectPlayableEntriesInside(effect, "the hit-mask set-up left a playable entry pointing past its lists");
    if (effect.hitMask != nullptr &&
        (effect.hitMaskRect[0] < 0 || effect.hitMaskRect[1] > 3 || effect.hitMaskRect[2] < 0 ||
         effect.hitMaskRect[3] > 3))
        FuzzFailure("the hit-mask rectangle leaves the mask");
    String text;
    Matrix4 matrix;
    effect.GetFirstModelTransform(text, matrix);
    effect.DrawsTrails();
    for (const RefHolder<ModelEmitterData>& definition : effect.modelEmitters)
    {
        float values[6] = {};
        definition->GetFirstFrame(text, values[0], values[1], values[2], values[3], values[4], values[5]);
    }
    // The masks go back to the cache before it goes.
    if (effect.hitMask != nullptr)
        std::exchange(effect.hitMask, nullptr)->Release();
    for (RefHolder<ParticleEmitterData>& emitter : effect.emitters)
        emitter->SetTextureMask(nullptr);
}

// Reads the bytes as a particle effect file and its header. A refused file
// must leave an empty definition; an accepted one only playable entries
// whose indices lie inside its lists. Returns the records read.
std::uint32_t ReadParticleEffect(const std::uint8_t* data, std::size_t size)
{
    ParticleStreamReader reader;
    if (!reader.OpenBytes(data, size, String("fuzz.prt")))
        FuzzFailure("the reader refused bytes in memory");
    ParticleEffectData effect;
    if (!effect.Read(reader))
    {
        if (!effect.name.IsEmpty() || !effect.emitters.empty() || !effect.modelEmitters.empty() ||
            !effect.entries.empty())
            FuzzFailure("a refused file left part of its definition");
        return 0;
    }
    ExpectPlayableEntriesInside(effect, "an accepted playable entry points past its lists");
    FinishParticleEffect(effect);
    ParticleEffectData copy;
    copy = effect;
    if (copy.emitters.size() != effect.emitters.size() || copy.entries.size() != effect.entries.size())
        FuzzFailure("a copy lost records");

    ParticleEffectData header;
    reader.Seek(0);
    header.ReadHeader(reader);
    if (header.IsScreenSpace() != effect.IsScreenSpace() || header.GetHitWidth() != effect.GetHitWidth())
        FuzzFailure("the header reads other values than the whole file");
    return static_cast<std::uint32_t>(effect.emitters.size() + effect.modelEmitters.size() + effect.entries.size());
}

const FuzzReaderRegistration particleEffectRegistration("ParticleEffect", ReadParticleEffect);
} // namespace
