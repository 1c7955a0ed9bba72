/*
 * Sets up a renderer, a camera and one emitter for particle drawing tests, and turns what a draw
 * pass queued back into quads a test can compare. SetUp must run first, as the other methods use
 * the target, runtime and emitter state it makes. A test then adds particles, calls Draw and
 * checks the corners, flags and texture of each quad.
 */
#include "support/ParticleDrawFixture.h"

#include "particles/Particle.h"
#include "particles/ParticleCamera.h"
#include "particles/ParticleMatrixStack.h"
#include "particles/ParticleState.h"
#include "render/Camera.h"
#include "render/ParticleRenderer.h"

#include "core/VectorMath.h"

#include <numbers>

void ParticleDrawTest::SetUp()
{
    ResetParticleStateForTests();
    ASSERT_TRUE(Start(DAL_DEVICE_DX11, kEdge, kEdge));
    Camera& camera = *renderer_.camera;
    for (Matrix4* matrix : {&camera.viewMatrix, &camera.projectionMatrix, &camera.viewProjectionMatrix,
                            &camera.inverseViewMatrix, &camera.inverseProjectionMatrix,
                            &camera.inverseViewProjectionMatrix})
        *matrix = IdentityMatrix();
    // Marks the matrices as up to date, so the identities set above stay in place.
    camera.dirty = false;
    // The target must be filled before SetCameraYaw, which passes its viewport on.
    ASSERT_TRUE(GetParticleDrawTarget(renderer_, target_));
    SetCameraYaw(0.0f);

    ModelEmitterData::Fields fields;
    fields.particleType = 1;
    fields.space = 1;
    fields.flags = 0x1F;
    fields.spriteWidth = 0.2f;
    fields.spriteHeight = 0.1f;
    fields.ribbonWidth = 0.2f;
    fields.sheetStepV = 1.0f;
    fields.alphaBlend = true;
    fields.unlit = true;
    definition_ = RefHolder<ModelEmitterData>::Adopt(new ModelEmitterData(fields));
    emitter_ = RefHolder<ParticleEmitterData>::Adopt(new ParticleEmitterData(ParticleEmitterData::Fields{}));
    runtime_ = new ParticleEffectRuntime;
    state_ = new EmitterState;
    state_->emitter = emitter_.Get();
    state_->particleDef = definition_.Get();
    runtime_->emitters.push_back(state_);
}

void ParticleDrawTest::TearDown()
{
    // GoogleTest calls this even when an assertion ended SetUp early; the pointer is then still
    // null and the delete does nothing.
    delete runtime_;
}

void ParticleDrawTest::SetCameraYaw(float turns256)
{
    // Local x goes to world z, the depth axis, so a sprite in the local YZ plane lies flat on the
    // screen. Only the yaw angle varies between calls: 64 becomes pi / 2.
    Matrix4 orientation = IdentityMatrix();
    orientation.rows[0] = {0.0f, 0.0f, 1.0f, 0.0f};
    orientation.rows[1] = {1.0f, 0.0f, 0.0f, 0.0f};
    orientation.rows[2] = {0.0f, 1.0f, 0.0f, 0.0f};
    SetParticleCamera(target_.viewport, turns256 * 2.0f * std::numbers::pi_v<float> / 256.0f, 0.0f, orientation, 0.0f,
                      0.0f, -10.0f, {0.0f, 0.0f, 1.0f, 0.0f});
}

Particle& ParticleDrawTest::AddParticle(float x, float y, float z)
{
    Particle& particle = *state_->AddParticle();
    particle.size = 1.0f;
    particle.speed = 1.0f;
    particle.life = 30;
    particle.age = 0;
    particle.position[0] = x;
    particle.position[1] = y;
    particle.position[2] = z;
    return particle;
}

std::vector<QueuedParticleQuad> ParticleDrawTest::Draw()
{
    ParticleRenderer& queue = *renderer_.particleRenderer;
    // Empties the queue, so the result holds the quads of this pass alone.
    queue.Reset();
    data_.DrawParticles(*runtime_, target_);
    EXPECT_EQ(GetParticleMatrixDepth(), 0) << "the pass leaves the stack as it found it";
    std::vector<QueuedParticleQuad> quads;
    for (const ParticleBatch* batch : queue.GetDrawList())
    {
        std::vector<ParticleVertex> vertices(batch->vertexCount);
        batch->CopyVertices(vertices.data(), 0, batch->vertexCount);
        // The bound keeps the last read inside the batch, leaving out a tail of fewer than six
        // vertices.
        for (std::size_t first = 0; first + 6 <= vertices.size(); first += 6)
        {
            QueuedParticleQuad quad;
            // Two triangles (0, 1, 2) and (0, 2, 3).
            quad.vertices[0] = vertices[first];
            quad.vertices[1] = vertices[first + 1];
            quad.vertices[2] = vertices[first + 2];
            // Positions 3 and 4 repeat corners 0 and 2, so the fourth corner is at position 5.
            quad.vertices[3] = vertices[first + 5];
            quad.flags = batch->flags;
            quad.blendClass = batch->blendClass;
            // A plain pointer, good for comparing; the quad does not keep the texture alive.
            quad.texture = batch->texture.Get();
            quads.push_back(quad);
        }
    }
    return quads;
}

Vector4 ParticleWorldOfPixel(float x, float y, float z)
{
    // Undoes the viewport mapping: pixel (150, 50) gives x = 1.5 - 1 = 0.5 and y = 1 - 0.5 = 0.5.
    return {x / 100.0f - 1.0f, 1.0f - y / 100.0f, z, 1.0f};
}
