#include "particles/EmitterState.h"

#include "particles/Particle.h"
#include "particles/ParticleCurves.h"
#include "particles/ParticleEmitterData.h"
#include "particles/ParticleRandom.h"

#include "core/VectorMath.h"

namespace
{
constexpr std::size_t kEmissionPair = 6;
constexpr std::size_t kEmissionRandom = 6;
} // namespace

Matrix4& Particle::Matrix()
{
    if (!matrix)
        matrix = std::make_unique<Matrix4>(IdentityMatrix());
    return *matrix;
}

EmitterState::~EmitterState()
{
    DeleteParticles();
}

std::int32_t EmitterState::NextRandom()
{
    return NextRandomFrom(seed);
}

std::int32_t EmitterState::NextRandom2()
{
    return NextRandomFrom(seed2);
}

void EmitterState::Append(Particle* particle)
{
    particle->next = nullptr;
    if (tail != nullptr)
        tail->next = particle;
    else
        head = particle;
    tail = particle;
    ++liveCount;
}

void EmitterState::DeleteParticles()
{
    while (head != nullptr)
    {
        Particle* next = head->next;
        delete head;
        head = next;
    }
    tail = nullptr;
    liveCount = 0;
}

float EmitterState::EmissionCount(std::int32_t frameIndex) const
{
    if ((flags & kFreezable) != 0)
        return 0.0f;
    const auto& set = emitter->curves;
    return SampleEmissionPair(set.curves[2 * kEmissionPair], set.curves[2 * kEmissionPair + 1],
                              set.fixedPairs[kEmissionPair], frameIndex, emitterRandoms[kEmissionRandom]);
}

bool EmitterState::WillEmit(std::int32_t first, std::int32_t& count) const
{
    float accumulated = first > 0 ? emissionRemainder : 0.0f;
    count = 0;
    for (std::int32_t frameIndex = first; frameIndex < duration; ++frameIndex)
    {
        accumulated += rateScale * EmissionCount(frameIndex);
        ++count;
        if (accumulated >= 1.0f)
            return true;
    }
    return false;
}
