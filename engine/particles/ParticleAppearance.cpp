/*
 * Works out a particle's colour, position, size and depth value for drawing from its definition's
 * curves and its own stored values. Each curve value goes through ParticleLookValue, which uses a
 * table to find the curve pair, the fixed pair and the particle's random number belonging to it.
 * The random numbers are stored in the particle, so the same age gives the same look at each call.
 * The functions only read the particle and the definition.
 */
#include "particles/ParticleAppearance.h"

#include "particles/EmitterState.h"
#include "particles/ModelEmitterData.h"
#include "particles/Particle.h"
#include "particles/ParticleCurves.h"
#include "particles/ParticleGround.h"
#include "particles/ParticleRotation.h"
#include "particles/ParticleVectors.h"

#include <cmath>

namespace
{
// Where one look value comes from: its index among the curve pairs, in the particle's randoms and
// among the fixed pairs. The three differ because some curve pairs have no entry here; {6, 6, 3}
// reads curves 12 and 13, randoms[6] and fixed pair 3.
struct ParticleLookSource
{
    std::uint8_t pair;
    std::uint8_t random;
    std::uint8_t fixedIndex;
};

// In the order of ParticleLook.
constexpr ParticleLookSource kParticleLookSources[] = {
    {0, 0, 0},   {1, 1, 1},  {2, 2, 2},  {3, 11, 11}, {4, 12, 12}, {6, 6, 3},
    {7, 7, 4},   {8, 8, 5},  {9, 9, 6},  {10, 3, 8},  {11, 4, 9},  {12, 5, 10},
};
// A mask of all ones would multiply by 1 throughout, so it is skipped.
constexpr std::uint32_t kUnmaskedColour = 0xFFFFFFFFu;

// base + the position curves' offset at age, scaled by the speed and
// turned by the particle's matrix where it has one in use.
Vector4 ParticleCurveOffsetAt(const ModelEmitterData& definition, const Particle& particle, std::int32_t age,
                              const Vector4& base)
{
    Vector4 offset = {ParticleLookValue(definition, particle, ParticleLook::OffsetX, age),
                      ParticleLookValue(definition, particle, ParticleLook::OffsetY, age),
                      ParticleLookValue(definition, particle, ParticleLook::OffsetZ, age), 0.0f};
    if (particle.speed != 1.0f)
    {
        offset.x *= particle.speed;
        offset.y *= particle.speed;
        offset.z *= particle.speed;
    }
    // The turn comes after the scaling and affects the offset alone; base is added unturned.
    if ((definition.space != 0 || particle.hasMatrix != 0) && particle.matrix)
        offset = TransformDirection(*particle.matrix, offset);
    return {base.x + offset.x, base.y + offset.y, base.z + offset.z, 1.0f};
}
} // namespace

// The age is a parameter of its own so that a caller can ask for a moment other than the
// particle's present one; the life and the random number still come from the particle.
float ParticleLookValue(const ModelEmitterData& definition, const Particle& particle, ParticleLook look,
                        std::int32_t age)
{
    const ParticleLookSource& source = kParticleLookSources[static_cast<std::size_t>(look)];
    const auto& set = definition.curves;
    return EvaluateParticleCurvePair(set.curves[2u * source.pair], set.curves[2u * source.pair + 1],
                                     set.fixedPairs[source.fixedIndex], age, particle.life,
                                     particle.randoms[source.random]);
}

Vector4 ParticleBaseColour(const ModelEmitterData& definition, const Particle& particle)
{
    // Without colour curves the particle is white and opaque before masking.
    Vector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    if ((definition.flags & kNoColourCurves) == 0)
        colour = {ParticleLookValue(definition, particle, ParticleLook::Red, particle.age),
                  ParticleLookValue(definition, particle, ParticleLook::Green, particle.age),
                  ParticleLookValue(definition, particle, ParticleLook::Blue, particle.age),
                  ParticleLookValue(definition, particle, ParticleLook::Alpha, particle.age)};
    if (particle.maskColour != kUnmaskedColour)
    {
        const std::uint32_t mask = particle.maskColour;
        // The mask holds alpha in its top byte, then red, green and blue: 0x80FFFFFF leaves the
        // colour and scales alpha by 128 / 255, about 0.5.
        colour.w *= static_cast<float>(mask >> 24) / 255.0f;
        colour.x *= static_cast<float>((mask >> 16) & 0xFFu) / 255.0f;
        colour.y *= static_cast<float>((mask >> 8) & 0xFFu) / 255.0f;
        colour.z *= static_cast<float>(mask & 0xFFu) / 255.0f;
    }
    return colour;
}

Vector4 ParticleDrawColour(const ModelEmitterData& definition, const Vector4& baseColour, const Vector4& lit)
{
    Vector4 colour = {baseColour.x * 255.0f, baseColour.y * 255.0f, baseColour.z * 255.0f, baseColour.w * 255.0f};
    // Light changes only red, green and blue, never alpha. Nothing is clamped, so light above 1
    // can push a channel past 255.
    if (!definition.unlit)
    {
        colour.x *= lit.x;
        colour.y *= lit.y;
        colour.z *= lit.z;
    }
    return colour;
}

// Applies the position curves without testing curveDriven or the flags, and without yaw or ground
// height, so the caller decides whether they apply.
Vector4 ParticleOffsetPosition(const ModelEmitterData& definition, const Particle& particle, std::int32_t age)
{
    return ParticleCurveOffsetAt(definition, particle, age,
                                 {particle.position[0], particle.position[1], particle.position[2], 1.0f});
}

Vector4 ParticleDrawPosition(const ModelEmitterData& definition, const Particle& particle, float turnYaw)
{
    Vector4 position = {particle.position[0], particle.position[1], particle.position[2], 1.0f};
    if (turnYaw != 0.0f)
    {
        const float radians = RadiansFrom256(turnYaw);
        const float s = std::sin(radians);
        const float c = std::cos(radians);
        // A positive yaw turns +x towards -y: at 64 units, (1, 0) becomes (0, -1).
        position = {position.y * s + position.x * c, position.y * c - position.x * s, position.z, 1.0f};
    }
    if (definition.curveDriven == 0 || (definition.flags & kNoPositionCurves) != 0)
        return position;
    // Added after the yaw, so turnYaw moves the particle's position but does not turn its curve
    // offset.
    position = ParticleCurveOffsetAt(definition, particle, particle.age, position);
    // The ground is sampled at the final x and y, which is why this follows the offset. Only a
    // particle in absolute space is lifted.
    if (definition.space == 1 && definition.lift)
        position.z += ParticleGroundHeight(position.x, position.y);
    return position;
}

void ParticleDrawSize(const ModelEmitterData& definition, const Particle& particle, float& sx, float& sy)
{
    sx = particle.size;
    sy = particle.size;
    // Without size curves the particle is square, with its own size on both axes.
    if ((definition.flags & kNoSizeCurves) != 0)
        return;
    sx *= ParticleLookValue(definition, particle, ParticleLook::SizeX, particle.age);
    sy *= ParticleLookValue(definition, particle, ParticleLook::SizeY, particle.age);
}

float ParticleDepthValue(const ModelEmitterData& definition)
{
    return definition.zOffset != 0.0f ? definition.zOffset * 10.0f : 0.0f;
}
