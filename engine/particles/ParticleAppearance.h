#pragma once

#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>

class ModelEmitterData;
struct EmitterState;
struct Particle;

// What the drawing code reads of a particle at an age: its curve values
// (each pair with its own random and its own fixed flag, which are not
// the pair's number), colour, position and size.
enum class ParticleLook : std::uint8_t
{
    OffsetX,
    OffsetY,
    OffsetZ,
    SizeX,
    SizeY,
    Red,
    Green,
    Blue,
    Alpha,
    Yaw,
    Pitch,
    Roll,
};

// Definition flags the drawing code reads besides those of the simulation.
constexpr std::int32_t kNoColourCurves = 1 << 3;

float ParticleLookValue(const ModelEmitterData& definition, const Particle& particle, ParticleLook look,
                        std::int32_t age);

// Red, green, blue and alpha in 0..1: white without colour curves, scaled
// by the mask colour.
Vector4 ParticleBaseColour(const ModelEmitterData& definition, const Particle& particle);
// The base colour on the 0..255 scale, red, green and blue tinted by lit
// unless the definition is unlit.
Vector4 ParticleDrawColour(const ModelEmitterData& definition, const Vector4& baseColour, const Vector4& lit);

// The position curves' offset at age, scaled by the particle's speed and
// turned by its matrix where it has one in use, added to its position.
Vector4 ParticleOffsetPosition(const ModelEmitterData& definition, const Particle& particle, std::int32_t age);
// Where the particle is drawn: its position, or with curves the offset
// position, lifted onto the ground for lifted world-space particles.
// turnYaw (256 units) first turns the stored x and y, for emitters that
// face the camera in yaw.
Vector4 ParticleDrawPosition(const ModelEmitterData& definition, const Particle& particle, float turnYaw);

// The x and y sizes: the particle's size, times the size curves unless
// the definition has none.
void ParticleDrawSize(const ModelEmitterData& definition, const Particle& particle, float& sx, float& sy);
// The w every vertex carries: zOffset x 10, or 0.
float ParticleDepthValue(const ModelEmitterData& definition);
