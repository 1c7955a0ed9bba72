#pragma once

#include "particles/ParticleCamera.h"

#include "core/Matrix4.h"
#include "core/Vector4.h"

class ParticleRenderer;
class Renderer;
class Sky;

// Where the drawing code sends its quads and how it reaches the screen: the
// renderer's particle queue, its camera's matrices and its viewport, read
// once per draw pass.
struct ParticleDrawTarget
{
    ParticleRenderer* queue = nullptr;
    Matrix4 viewProjection;
    Matrix4 inverseViewProjection;
    // The camera's right axis in the world, along which strips widen.
    Vector4 cameraRight = {1.0f, 0.0f, 0.0f, 0.0f};
    ParticleViewport viewport;
    // Depth-faded particles read the scene's depth only behind the
    // deferred scene renderer.
    bool deferred = false;
    // What lit particles are tinted by: the active sky light set.
    Vector4 litColour = {1.0f, 1.0f, 1.0f, 0.0f};
};

// The target of a started renderer with a particle queue and a camera, and
// the frame's deferred flag; false, with nothing written, otherwise. The light set is the alternate
// one while the effect manager draws its background batch.
bool GetParticleDrawTarget(Renderer& renderer, ParticleDrawTarget& target);

// Each of red, green and blue of the set's light colour plus half its
// ambient colour, at most 1; white without a sky.
Vector4 SceneLitColour(const Sky* sky, bool alternateLightSet);

// The projection of the current particle space onto the target's viewport.
void PrepareTargetProjection(const ParticleDrawTarget& target);
float GetTargetWidth(const ParticleDrawTarget& target);
float GetTargetHeight(const ParticleDrawTarget& target);
// A point on the target in pixels with its projected depth, back in the
// world.
Vector4 UnprojectParticlePoint(const ParticleDrawTarget& target, float x, float y, float z);
// A point of the current particle space on the screen of the last
// prepared projection.
Vector4 ProjectParticlePoint(float x, float y, float z);
// How wide halfWidth along a camera-facing quad's side looks on the screen
// at screenPoint, the projected origin of the current particle space: the
// current rotation is replaced by the camera's to measure it.
float ProjectedHalfWidth(const ParticleDrawTarget& target, const Vector4& screenPoint, float halfWidth);
