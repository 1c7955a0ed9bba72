/*
 * Runs the simulation of one effect and hands its state to the drawing code. Update turns clock
 * time into whole steps and then measures the box that GetBounds gives out later; the drawing
 * passes read the same runtime without advancing it. A step that reports the end sets finished_,
 * and a looping effect acts on that only at the end of DrawLate in 3D or Draw2D on screen, once
 * the pass has drawn. The tint is state shared with the drawing code, so each pass sets it before
 * it draws.
 */
#include "particles/ParticleEffectInstance.h"

#include "particles/ParticleColour.h"
#include "particles/ParticleDrawTarget.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticleEffectBounds.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleEffectSystem.h"
#include "particles/ParticleLights.h"
#include "particles/ParticleScreenTriangles.h"

#include "core/VectorMath.h"
#include "render/Renderer.h"
#include "scene/VisualEffectObject.h"

#include <algorithm>
#include <cmath>

namespace
{
// The box starts inside out, its minimum at +1e8 and its maximum at -1e8, so the first point added
// replaces both.
constexpr float kUnboundedInstanceBox = 1e8f;
// A definition box thinner than this on every axis adds nothing for an
// owner that hangs on nothing.
constexpr float kInstanceBoxNegligible = 0.000978f;
// The simulation step the instance asks for: emit and advance.
constexpr std::int32_t kInstanceStepMode = 1;

// Goes over x, y, z and w by index from x, so the four must lie in a row in Vector4.
void ExtendInstanceBox(Vector4& boxMin, Vector4& boxMax, const Vector4& low, const Vector4& high)
{
    for (int i = 0; i < 4; ++i)
    {
        (&boxMin.x)[i] = std::min((&boxMin.x)[i], (&low.x)[i]);
        (&boxMax.x)[i] = std::max((&boxMax.x)[i], (&high.x)[i]);
    }
}

bool IsNegligibleInstanceBox(const Vector4& low, const Vector4& high)
{
    return std::fabs(high.x - low.x) < kInstanceBoxNegligible && std::fabs(high.y - low.y) < kInstanceBoxNegligible &&
           std::fabs(high.z - low.z) < kInstanceBoxNegligible && std::fabs(high.w - low.w) < kInstanceBoxNegligible;
}
} // namespace

ParticleEffectInstance::ParticleEffectInstance(ParticleEffect& effect, SceneObject* owner, bool screenSpace,
                                               std::int32_t randomSeed)
    : VisualEffectInstance(&effect), owner_(owner), runtime_(new ParticleEffectRuntime), screenSpace_(screenSpace)
{
    // The adapter must exist before Init, which receives its address; without an owner Init gets
    // null.
    if (owner_ != nullptr)
        particleOwner_ = std::make_unique<SceneParticleOwner>(*owner_);
    if (runtime_ != nullptr && effect.GetData() != nullptr)
    {
        // Seeded ahead of Init, so that random numbers drawn from there on follow from randomSeed.
        runtime_->randomState = randomSeed;
        runtime_->Init(particleOwner_.get(), effect.GetData());
        runtime_->assets = effect.GetData();
    }
}

ParticleEffectInstance::~ParticleEffectInstance()
{
    // Deleted in the destructor body, so the runtime goes before particleOwner_, which it was
    // given and which is destroyed with the members afterwards.
    delete runtime_;
}

void ParticleEffectInstance::Update(const Matrix4&, const Matrix4&, float, float speed)
{
    // The playing state goes to the clock instead of ending the update here, so a paused instance
    // still has its box measured.
    const std::int32_t steps = clock_.Advance(GetParticleClock(), speed, playing_);
    for (std::int32_t i = 0; i < steps && runtime_ != nullptr; ++i)
    {
        if (!runtime_->Step(kInstanceStepMode))
        {
            // The steps still due are dropped and the failing one is not counted: with 3 due and
            // the second failing, stepCount_ grows by 1.
            finished_ = true;
            break;
        }
        ++stepCount_;
    }
    // Done even when no step was due, since the owner may have moved.
    MeasureBounds();
}

void ParticleEffectInstance::MeasureBounds()
{
    if (screenSpace_)
    {
        boundsMin_ = {};
        boundsMax_ = {};
        return;
    }
    const Matrix4 world = owner_ != nullptr ? owner_->worldMatrix : IdentityMatrix();
    const Vector4 position = world.rows[3];
    boundsMin_ = {kUnboundedInstanceBox, kUnboundedInstanceBox, kUnboundedInstanceBox, kUnboundedInstanceBox};
    boundsMax_ = {-kUnboundedInstanceBox, -kUnboundedInstanceBox, -kUnboundedInstanceBox, -kUnboundedInstanceBox};
    // The owner's position is put in first, so the box holds at least that point on the early
    // returns below.
    ExtendInstanceBox(boundsMin_, boundsMax_, position, position);
    if (runtime_ == nullptr || !runtime_->effectData)
        return;
    bool measured = false;
    if (GetEffectBounds(*runtime_, position, boundsMin_, boundsMax_, measured) && !measured)
        return;
    Vector4 low;
    Vector4 high;
    runtime_->effectData->GetDefinitionBounds(low, high);
    // The size test uses the definition box before the world matrix is applied, so the owner's
    // scale has no influence on it. An owner with a parent gets the box added however small it is.
    const bool attached = owner_ != nullptr && owner_->GetParent() != nullptr;
    if (!attached && IsNegligibleInstanceBox(low, high))
        return;
    TransformAabb(world, low, high);
    ExtendInstanceBox(boundsMin_, boundsMax_, low, high);
}

void ParticleEffectInstance::ApplyOwnerTint() const
{
    Vector4 colour = {1.0f, 1.0f, 1.0f, 1.0f};
    // The type test must come before the cast, as other scene objects have no tint to read.
    if (owner_ != nullptr && owner_->GetType() == SceneObject::kVisualEffectObject)
    {
        const float* tint = static_cast<const VisualEffectObject*>(owner_)->tint;
        colour = {tint[0], tint[1], tint[2], tint[3]};
    }
    // Set even when it is white, so that a tint from an effect drawn earlier does not carry over.
    SetParticleTint(colour);
}

void ParticleEffectInstance::RestartIfLoopedOut()
{
    if (looping_ && finished_)
        Restart(0);
}

void ParticleEffectInstance::Draw(const Matrix4&, const Matrix4&, float, float)
{
    if (screenSpace_)
        return;
    ApplyOwnerTint();
    ParticleLightsPass(runtime_);
    if (runtime_ != nullptr && runtime_->effectData)
        runtime_->effectData->PlaceModelParticles(*runtime_);
}

void ParticleEffectInstance::DrawLate(const Matrix4&, const Matrix4&)
{
    if (screenSpace_)
        return;
    ApplyOwnerTint();
    ParticleDrawTarget target;
    Renderer* renderer = PeekStartedRenderer();
    if (runtime_ != nullptr && runtime_->effectData && renderer != nullptr &&
        GetParticleDrawTarget(*renderer, target))
        runtime_->effectData->DrawParticles(*runtime_, target);
    // Runs even when there was no renderer or target to draw with, so a looping effect starts
    // again all the same.
    RestartIfLoopedOut();
}

void ParticleEffectInstance::Draw2D(const Matrix4&, const Matrix4&, Layer2D* layer, float x, float y, float scaleX,
                                    float scaleY)
{
    if (!screenSpace_)
        return;
    // The layer is the target for this one draw and is taken back below, so later drawing does not
    // reach it.
    SetParticleScreenTarget(layer);
    ApplyOwnerTint();
    // x and y are fractions of the virtual screen: 0.5 and 0.5 become 640 and 360.
    if (runtime_ != nullptr && runtime_->effectData)
        runtime_->effectData->DrawScreenSpace(*runtime_, x * kParticleScreenWidth, y * kParticleScreenHeight, -1, -1,
                                              0xFFFFFFFFu, nullptr, scaleX, scaleY);
    SetParticleScreenTarget(nullptr);
    RestartIfLoopedOut();
}

// Cuts the ray with the pair of planes of each axis and keeps the overlap of the three spans. With
// a box from 2 to 4 on x, origin 0 and direction 1, the x span is 2 to 4.
float ParticleEffectInstance::Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& world)
{
    if (runtime_ == nullptr || !runtime_->effectData)
        return 0.0f;
    Vector4 low;
    Vector4 high;
    runtime_->effectData->GetDefinitionBounds(low, high);
    TransformAabb(world, low, high);
    float nearest = -INFINITY;
    float farthest = INFINITY;
    for (int axis = 0; axis < 3; ++axis)
    {
        // A direction of 0 gives an infinite reciprocal: an origin strictly between the planes
        // then yields minus and plus infinity, which limits nothing, and one outside yields the
        // same infinity twice, which no finite span of another axis can overlap.
        const float reciprocal = 1.0f / (&direction.x)[axis];
        const float t1 = ((&low.x)[axis] - (&origin.x)[axis]) * reciprocal;
        const float t2 = ((&high.x)[axis] - (&origin.x)[axis]) * reciprocal;
        // A ray along a face makes one of them NaN; the other decides.
        nearest = std::fmax(nearest, std::fmin(t1, t2));
        farthest = std::fmin(farthest, std::fmax(t1, t2));
    }
    // Testing the far end lets an origin inside the box count: a span of -3 to 5 hits, while -5 to
    // -3 lies behind the origin and misses.
    return farthest >= nearest && farthest > 0.0f ? 1.0f : 0.0f;
}

void ParticleEffectInstance::GetBounds(const Matrix4&, Vector4& boxMin, Vector4& boxMax)
{
    boxMin = boundsMin_;
    boxMax = boundsMax_;
}

// The frame number is not a place to seek to; only its being 0 or not matters. playing_ is left
// alone, so a paused instance stays paused.
void ParticleEffectInstance::Restart(std::int32_t frame)
{
    if (runtime_ != nullptr)
        runtime_->Seek(0, false, frame != 0);
    finished_ = false;
    clock_.Restart();
    stepCount_ = 0;
}

// Clearing finished_ keeps the next draw from taking the stopped effect for one that has looped
// out.
void ParticleEffectInstance::Stop()
{
    playing_ = false;
    finished_ = false;
    if (runtime_ != nullptr)
        runtime_->Seek(0, false, false);
}

// The drawing passes do not look at playing_, so a paused effect stays on screen as it is.
void ParticleEffectInstance::Pause()
{
    playing_ = false;
}

void ParticleEffectInstance::Play()
{
    playing_ = true;
}

// playing_ is untouched, so Update goes on stepping the runtime.
void ParticleEffectInstance::StopEmitting()
{
    if (runtime_ != nullptr)
        runtime_->SetEmissionStopped(true, false);
}

void ParticleEffectInstance::StartEmitting(bool seekFlagged)
{
    if (runtime_ != nullptr)
        runtime_->SetEmissionStopped(false, seekFlagged);
}

void ParticleEffectInstance::SetScale(float spatial, float particle, bool rescale)
{
    if (runtime_ != nullptr)
        runtime_->SetScale(spatial, particle, rescale);
}
