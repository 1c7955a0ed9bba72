#pragma once

#include "particles/ParticleTrailCarry.h"
#include "particles/ParticleScreenTriangles.h"

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <cstdint>

// The process-wide state of the particle code: step rate, tint, the
// transform state with its stack, the projection, the particle camera, the
// screen-space triangle queue, and the frame's lights, load level and
// pulse.
// Single-thread by design: only the thread that updates and draws the scene
// touches it, which debug builds check.
struct ParticleState
{
    static constexpr std::int32_t kStackDepth = 8;
    static constexpr float kDefaultStepRate = 30.0f;

    float requestedStepRate = kDefaultStepRate;
    float baseStepRate = kDefaultStepRate;
    float stepRate = kDefaultStepRate;
    bool stepRateDoubled = false;

    // Multiplies the colour of everything the drawing code emits.
    Vector4 tint = {1.0f, 1.0f, 1.0f, 1.0f};

    Matrix4 current;
    Matrix4 stack[kStackDepth];
    std::int32_t depth = 0;
    // The spawning code's own matrix for rotations.
    Matrix4 scratch;

    // Current particle matrix x view-projection, and the pixel mapping.
    Matrix4 projection;
    Vector4 pixelScale;
    Vector4 pixelOffset;

    // Angles in 256 units a turn, with their fractions.
    float cameraYaw = 0.0f;
    float cameraPitch = 0.0f;
    Matrix4 cameraOrientation;
    Vector4 cameraForward;
    float cameraPosition[3] = {};

    std::uint8_t sunYaw = 0;
    std::uint8_t sunPitch = 0;

    // Added to the motion of particles with a wind factor; nothing sets it.
    float windX = 0.0f;
    float windY = 0.0f;

    // One trail is drawn at a time.
    ParticleTrailCarry trailCarry;
    // The screen-space triangle being queued and the layer it goes into.
    ParticleScreenVertex screenQueue[3];
    std::int32_t screenQueueFill = 0;
    Layer2D* screenTarget = nullptr;

    // Lit particle batches read the scene's depth only behind the deferred
    // scene renderer.
    bool deferredFrame = false;
    // Slots of the particle light table used this frame.
    std::int32_t lightCount = 0;

    // The load level and the drawn-particle counts it is taken from.
    static constexpr std::int32_t kLoadHistoryFrames = 30;
    std::int32_t loadLevel = 0;
    bool loadAdaptation = true;
    std::int32_t particleBudget = 8192;
    // Newest first.
    std::int32_t loadHistory[kLoadHistoryFrames] = {};
    std::int32_t drawnOwnedParticles = 0;
    std::int32_t drawnUnownedParticles = 0;
    std::int32_t drawnOtherParticles = 0;

    // The strongest pulse offered near the camera this frame.
    bool pulseEnabled = true;
    float pulseStrength = 0.0f;
    std::int32_t pulseFrames = 0;
    std::int32_t pulseElapsed = 0;
    float pulseWeight = 0.0f;

    ParticleState();
};

// The state, owned by the thread that first asked for it.
ParticleState& GetParticleState();

// Puts every value back to its start and makes the calling thread the
// owner: for test fixtures only.
void ResetParticleStateForTests();
