#pragma once

#include "particles/ParticleStepClock.h"
#include "particles/SceneParticleOwner.h"

#include "scene/VisualEffect.h"

#include <cstdint>
#include <memory>

class ParticleEffect;
class ParticleEffectRuntime;

// One playing copy of a particle effect for one owner: it advances its own
// simulation by the shared particle clock at 30 steps a second, keeps the
// box the effect covers, and restarts a finished effect that loops when it
// is drawn. A screen-space instance has no 3D box and draws only in 2D.
class ParticleEffectInstance final : public VisualEffectInstance
{
public:
    // Plays nothing when the effect has no definition. The effect's random
    // numbers start from randomSeed.
    ParticleEffectInstance(ParticleEffect& effect, SceneObject* owner, bool screenSpace, std::int32_t randomSeed);
    ~ParticleEffectInstance() override;

    // Takes the steps due at speed, then measures the box.
    void Update(const Matrix4& view, const Matrix4& world, float unused, float speed) override;
    // The 3D model pass: the owner's colour for what follows, the effect's
    // lights, then its model particles.
    void Draw(const Matrix4& view, const Matrix4& world, float p1, float p2) override;
    // On (x x 1280, y x 720) of the virtual screen.
    void Draw2D(const Matrix4& view, const Matrix4& world, Layer2D* layer, float x, float y, float scaleX,
                float scaleY) override;
    // The 3D particle pass, after which a finished effect that loops
    // starts again.
    void DrawLate(const Matrix4& view, const Matrix4& world) override;
    // Whether the ray from origin along direction meets the definition's
    // box under world: 1 or 0.
    float Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& world) override;
    // The box of the last update; world is not used.
    void GetBounds(const Matrix4& world, Vector4& boxMin, Vector4& boxMax) override;
    // Back to step 0; a frame other than 0 also kills the live particles.
    void Restart(std::int32_t frame) override;
    void Stop() override;
    void Pause() override;
    void Play() override;
    void StopEmitting() override;
    // With seekFlagged the emitters that stop on request start over.
    void StartEmitting(bool seekFlagged) override;
    void SetScale(float spatial, float particle, bool rescale) override;
    bool IsFinished() override { return finished_; }
    void SetLooping(bool looping) override { looping_ = looping; }

    bool IsPlaying() const { return playing_; }
    bool IsLooping() const { return looping_; }
    std::int32_t GetStepCount() const { return stepCount_; }
    std::uint32_t GetLastStepTime() const { return clock_.GetLastStepTime(); }
    const ParticleEffectRuntime& GetRuntime() const { return *runtime_; }

private:
    // The owner's colour, or white without an owner, for the drawing code.
    void ApplyOwnerTint() const;
    void RestartIfLoopedOut();
    void MeasureBounds();

    SceneObject* owner_;
    std::unique_ptr<SceneParticleOwner> particleOwner_;
    ParticleEffectRuntime* runtime_;
    Vector4 boundsMin_;
    Vector4 boundsMax_;
    bool playing_ = true;
    bool finished_ = false;
    bool looping_ = true;
    bool screenSpace_;
    ParticleStepClock clock_;
    std::int32_t stepCount_ = 0;
};
