#pragma once

#include "core/Matrix4.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// One live particle. An emitter keeps its particles by value in its
// ParticleList; a particle made on its own with a new-expression comes from
// ParticlePool, which yields null, constructing nothing, when it has no
// memory.
struct Particle
{
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* object) noexcept;

    // The orientation matrix, created as identity on first need.
    Matrix4& Matrix();
    // Every value and an own copy of the matrix.
    void CopyFrom(const Particle& source);

    // The fields the step reads and writes for every particle come first,
    // together in 40 bytes; the rest is read when it is drawn.
    // The particle dies in the step in which age exceeds it.
    std::int16_t life = 0;
    // -1 when spawned, so that the first step makes it 0.
    std::int16_t age = -1;
    // Signed: its sign is the playing direction.
    std::int16_t frameCount = 0;
    // Thousandths of a frame per step in rate mode, else 0.
    std::int16_t frameStep = 0;
    // Start speed; a moving particle keeps the last gravity drop here.
    float speed = 0.0f;
    float velocity[3] = {};
    float position[3] = {};
    std::int16_t frameTime = 0;
    std::uint16_t frame = 0;
    // Yaw, pitch, roll, 256 units a turn.
    float angles[3] = {};
    // Set only on the newest particle of a trail emitter.
    std::int16_t nextEmissionSteps = 0;
    std::int16_t replayCount = 0;
    std::unique_ptr<Matrix4> matrix;
    std::uint8_t hasMatrix = 0;
    std::uint8_t variant = 0;
    std::int16_t sequence = 0;
    std::uint32_t maskColour = 0xFFFFFFFFu;
    float size = 0.0f;
    // r0-r2 first triple, r3-r5 second, r6-r8 colour, r9 the runtime's,
    // r10 emitter, r11-r13 third triple.
    std::int16_t randoms[14] = {};
};
