/*
 * Loads one input twice, as an XML and as a binary document, and builds the emitters each form
 * yields. The same raw bytes then serve as positions for every smoke emitter's trail, so one input
 * drives both the reader and the geometry. A form that does not load adds zero to the result, and
 * a trail or vertex store over its bound is reported through FuzzFailure.
 */
#include "CodecReads.h"
#include "FuzzReaders.h"

#include "particles/EmitterListEffect.h"
#include "particles/SmokeEmitter.h"

#include "core/BinaryDataDocument.h"
#include "core/XmlDataDocument.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Trail positions from the input's own bytes, so that the smoke trail also
// meets huge, infinite and NaN coordinates.
constexpr std::size_t kEmitterListPositions = 80;

void PlaySmokeTrail(SmokeEmitterInstance& smoke, const std::uint8_t* data, std::size_t size)
{
    // Whole triples only: 30 bytes give two positions of 12 bytes and the last 6 are ignored.
    const std::size_t count = std::min(kEmitterListPositions, size / (3 * sizeof(float)));
    for (std::size_t i = 0; i < count; ++i)
    {
        float xyz[3];
        // Copied, since the input bytes need not be aligned for float.
        std::memcpy(xyz, data + i * sizeof(xyz), sizeof(xyz));
        smoke.AddPosition({xyz[0], xyz[1], xyz[2], 1.0f});
        if (smoke.GetPoints().size() > SmokeEmitter::kMaxPoints + 1)
            FuzzFailure("the smoke trail grew past its length");
        // Rebuilt after each point, so the capacity check below covers every trail length on the
        // way.
        smoke.BuildGeometry({0.0f, 0.0f, 100.0f, 1.0f});
        if (smoke.GetVertices().size() > smoke.GetVertexCapacity())
            FuzzFailure("the smoke ribbons outgrew their vertex store");
    }
}

// Reads the document's emitters and plays each one's trail.
std::uint32_t ReadEmitterListDocument(DataDocument& document, const std::uint8_t* data, std::size_t size)
{
    if (LoadDocumentBytes(document, data, size) == 0)
        return 0;
    const std::vector<std::unique_ptr<ListEmitter>> emitters = EmitterListEffect::ReadEmitters(document);
    for (const std::unique_ptr<ListEmitter>& emitter : emitters)
    {
        const std::unique_ptr<ListEmitterInstance> state = emitter->CreateInstance();
        // Other kinds of emitter are only instantiated.
        if (auto* smoke = dynamic_cast<SmokeEmitterInstance*>(state.get()))
            PlaySmokeTrail(*smoke, data, size);
    }
    return static_cast<std::uint32_t>(emitters.size());
}

// Reads the bytes as an emitter-list document in both forms.
std::uint32_t ReadEmitterList(const std::uint8_t* data, std::size_t size)
{
    XmlDataDocument xml;
    BinaryDataDocument binary;
    return ReadEmitterListDocument(xml, data, size) + ReadEmitterListDocument(binary, data, size);
}

const FuzzReaderRegistration emitterListRegistration("EmitterList", ReadEmitterList);
} // namespace
