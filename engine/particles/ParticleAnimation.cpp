/*
 * Chooses which frame a particle shows, at birth and after each step. InitParticleAnimation must
 * run first: it sets frameCount, whose sign is the playing direction and whose zero switches later
 * advancing off, and frameStep, the rate. AdvanceParticleFrame then either derives the frame from
 * the particle's age or accumulates thousandths of a frame in frameTime. Frames count through the
 * texture list when the definition has at least two textures, and through sheet cells otherwise.
 */
#include "particles/ParticleAnimation.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleAssets.h"
#include "particles/ParticleSteps.h"

#include "core/TruncToInt32.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr std::int32_t kTrailType = 5;
constexpr std::int32_t kByRate = 1;

std::int16_t ClampToInt16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

// Thousandths of a frame per step; a huge frame rate is clamped to the
// field before truncation, and a NaN gives no advance.
std::int16_t FrameStepOf(const ModelEmitterData& definition)
{
    // At 15 frames a second and 30 steps a second this is 500, one frame every second step.
    const float step = definition.animFps * 1000.0f / GetStepRate();
    return ClampToInt16(TruncToInt32(std::clamp(step, float{INT16_MIN}, float{INT16_MAX})));
}

void InitModelAnimation(EmitterState& state, Particle& particle, ParticleModel& model)
{
    // Without an animation yet, the model itself is waited for and updated, and only then is the
    // question asked again.
    if (!model.HasAnimation() && model.HasModelResource())
    {
        model.WaitModelLoaded();
        model.Update();
    }
    std::int32_t span = 0;
    if (model.HasAnimation())
    {
        model.WaitAnimationLoaded();
        span = model.AnimationFrameSpan();
    }
    // The draw is taken even without an animation; the modulus of 1 then makes the frame 0.
    particle.frame = static_cast<std::uint16_t>(state.NextRandom2() % std::max(span, 1));
    particle.frameStep = 0;
    // A zero count makes AdvanceParticleFrame leave the model's frame alone.
    particle.frameCount = 0;
    particle.frameTime = 0;
}
} // namespace

void InitParticleAnimation(EmitterState& state, Particle& particle, const ParticleAssets* assets)
{
    const ModelEmitterData* definition = state.particleDef;
    if (definition == nullptr)
        return;
    // A model particle whose assets or models are absent falls through to the sprite rules below.
    if (definition->particleType == 0 && assets != nullptr)
    {
        const auto models = assets->ModelsOf(*definition);
        if (!models.empty())
        {
            InitModelAnimation(state, particle, *models[0]);
            return;
        }
    }

    const bool byRate = definition->animMode == kByRate;
    // A trail particle starts at the first frame whatever the definition asks.
    const bool randomStart = definition->randomStartFrame && definition->particleType != kTrailType;
    const auto textures = static_cast<std::int32_t>(std::min<std::size_t>(definition->textureNames.size(), INT16_MAX));
    if (textures >= 2)
    {
        particle.frameCount = static_cast<std::int16_t>(textures);
        particle.frame = static_cast<std::uint16_t>(byRate && randomStart ? state.NextRandom2() % textures : 0);
        particle.frameStep = byRate ? FrameStepOf(*definition) : 0;
    }
    else if (definition->uvMode == 1)
    {
        // This mode has no frame sequence, so the zero count stops every later advance.
        particle.frameStep = 0;
        particle.frameCount = 0;
        particle.frame = 0;
    }
    else
    {
        // Frame numbers from the file may lie anywhere in 32 bits.
        const std::int64_t first = definition->firstFrame;
        const std::int64_t last = definition->lastFrame;
        // Both ends count, and a reversed range gives a negative count: 0 to 7 makes 8, 7 to 0
        // makes -8, and equal ends make 1. It is therefore never zero.
        const std::int16_t count = ClampToInt16(last + (last < first ? -1 : 1) - first);
        particle.frameCount = count;
        std::int64_t frame = first;
        if (byRate && randomStart && first != last)
        {
            const std::int64_t draw = state.NextRandom2();
            // A reversed range counts down from its first frame: for 7 to 0, a draw of 10 gives 7
            // - 10 % 8 = 5.
            frame = count >= 1 ? first + draw % count : first - draw % std::abs(std::int64_t{count});
        }
        particle.frame = static_cast<std::uint16_t>(frame);
        particle.frameStep = byRate ? FrameStepOf(*definition) : 0;
    }
    particle.frameTime = 0;
}

bool SpreadsFramesOverLife(const ModelEmitterData& definition)
{
    return definition.animMode != kByRate;
}

std::int64_t SpreadFirstFrame(const ModelEmitterData& definition)
{
    return definition.textureNames.size() < 2 ? definition.firstFrame : 0;
}

void SpreadParticleFrame(Particle& particle, std::int64_t firstFrame)
{
    if (particle.frameCount == 0 || particle.life <= 0)
        return;
    // A particle is still alive when its age equals its life, and the cap keeps that step on the
    // last frame. With 8 frames and a life of 20, age 20 gives 8 * 19 / 20 = 7, where 8 * 20 / 20
    // would be one too far.
    const std::int32_t k = std::min<std::int32_t>(particle.age, particle.life - 1);
    const std::int32_t scaled = particle.frameCount * k;
    // A particle of one frame always lands here, and the quotient is then 0:
    // the division is by far the slowest part of its step.
    const std::int32_t spread = scaled > -particle.life && scaled < particle.life ? 0 : scaled / particle.life;
    particle.frame = static_cast<std::uint16_t>(spread + firstFrame);
}

void AdvanceParticleFrame(const EmitterState& state, Particle& particle)
{
    const ModelEmitterData* definition = state.particleDef;
    if (definition == nullptr || particle.frameCount == 0)
        return;
    if (SpreadsFramesOverLife(*definition))
    {
        SpreadParticleFrame(particle, SpreadFirstFrame(*definition));
        return;
    }
    // The step at age 0 shows the starting frame unchanged.
    if (particle.frameStep < 1 || particle.age == 0)
        return;
    const bool sheet = definition->textureNames.size() < 2;
    // Summed in 32 bits, since the remainder plus a large step can exceed 16. A step of 400 runs
    // 400, 800, 1200: one frame forward with 200 carried over.
    std::int32_t time = particle.frameTime + particle.frameStep;
    const std::int32_t advance = time / 1000;
    if (advance == 0)
    {
        particle.frameTime = static_cast<std::int16_t>(time);
        return;
    }
    time -= advance * 1000;
    particle.frameTime = static_cast<std::int16_t>(time);

    const std::int64_t lo = sheet ? definition->firstFrame : 0;
    const std::int64_t hi =
        sheet ? definition->lastFrame : static_cast<std::int64_t>(definition->textureNames.size()) - 1;
    // The range is put in order here because the direction comes from the sign of frameCount
    // alone.
    const std::int64_t lower = std::min(lo, hi);
    const std::int64_t upper = std::max(lo, hi);
    const bool forward = particle.frameCount > 0;
    std::int64_t frame = particle.frame;
    if (definition->pingPong)
    {
        if (forward)
        {
            frame += advance;
            if (frame > upper)
            {
                particle.frameCount = static_cast<std::int16_t>(-particle.frameCount);
                // Reflects at the end without showing it twice: in 0..7, frame 7 plus 1 becomes 6.
                // The clamp catches an advance longer than the whole range.
                frame = std::max(2 * upper - frame, lower);
            }
        }
        else
        {
            frame -= advance;
            if (frame < lower)
            {
                particle.frameCount = static_cast<std::int16_t>(-particle.frameCount);
                frame = std::min(2 * lower - frame, upper);
            }
        }
    }
    else if (forward)
    {
        frame += advance;
        if (frame > upper)
            frame = std::min(lower + (frame - upper - 1), upper);
    }
    else
    {
        frame -= advance;
        if (frame < lower)
            frame = std::max(upper - (lower - frame - 1), lower);
    }
    particle.frame = static_cast<std::uint16_t>(frame);
}

void AdvanceLoopingParticleFrame(const EmitterState& state, Particle& particle)
{
    // Ages run from 0 to life inclusive, so one round takes life + 1 steps. Ageing has to come
    // first because the frame is derived from the new age.
    particle.age = particle.age >= particle.life ? std::int16_t{0} : static_cast<std::int16_t>(particle.age + 1);
    AdvanceParticleFrame(state, particle);
}
