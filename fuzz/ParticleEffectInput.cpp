#include "FuzzReaders.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleStreamReader.h"

#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Reads the bytes as a particle effect file and its header. A refused file
// must leave an empty definition; an accepted one only playable entries
// whose indices lie inside its lists. Returns the records read.
std::uint32_t ReadParticleEffect(const std::uint8_t* data, std::size_t size)
{
    ParticleStreamReader reader;
    if (!reader.OpenBytes(data, size, String("fuzz.prt")))
        Fail("the reader refused bytes in memory");
    ParticleEffectData effect;
    if (!effect.Read(reader))
    {
        if (!effect.name.IsEmpty() || !effect.emitters.empty() || !effect.modelEmitters.empty() ||
            !effect.entries.empty())
            Fail("a refused file left part of its definition");
        return 0;
    }
    const auto emitters = static_cast<std::int32_t>(effect.emitters.size());
    const auto definitions = static_cast<std::int32_t>(effect.modelEmitters.size());
    for (const RefHolder<EmitterEntry>& entry : effect.entries)
    {
        if (entry->IsPlayable() && (entry->emitterIndex >= emitters ||
                                    (!entry->childrenOnly && entry->modelEmitterIndex >= definitions)))
            Fail("an accepted playable entry points past its lists");
    }
    ParticleEffectData copy;
    copy = effect;
    if (copy.emitters.size() != effect.emitters.size() || copy.entries.size() != effect.entries.size())
        Fail("a copy lost records");

    ParticleEffectData header;
    reader.Seek(0);
    header.ReadHeader(reader);
    if (header.IsScreenSpace() != effect.IsScreenSpace() || header.GetHitWidth() != effect.GetHitWidth())
        Fail("the header reads other values than the whole file");
    return static_cast<std::uint32_t>(effect.emitters.size() + effect.modelEmitters.size() + effect.entries.size());
}

const FuzzReaderRegistration registration("ParticleEffect", ReadParticleEffect);
} // namespace
