#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "dal/DAL_ShedulerJob.h"
#include "scene/CachedResource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class ListEmitter;
class Layer2D;
class SceneObject;
class VisualEffectInstance;

// A visual effect loaded from a file, shared by name through the
// VisualEffectManager and played any number of times at once: each playback
// is a VisualEffectInstance made for one owner. The operations from
// GetBounds on take the instance as their first argument and forward to it,
// doing nothing (or giving the stated answer) for a null one. Destroyed by
// its last Release, which waits for a pending load first.
class VisualEffect : public CachedResource, public DAL_ShedulerJob
{
public:
    // Half the edge of the box an effect without an instance takes.
    static constexpr float kDefaultHalfExtent = 50.0f;

    // A null name makes an unnamed effect.
    explicit VisualEffect(const char* name);

    std::int32_t Release() override;

    // Reads the effect's data at once and marks it loaded.
    virtual void Load() = 0;
    // randomSeed starts the instance's own random numbers.
    virtual VisualEffectInstance* MakeInstance(SceneObject* owner, std::int32_t randomSeed) = 0;
    virtual void ForEachEmitter(void* argument) = 0;
    virtual std::int32_t GetEmitterCount() = 0;
    virtual ListEmitter* GetEmitter(std::int32_t index) = 0;
    virtual void AddEmitter(ListEmitter* emitter) = 0;
    virtual void RemoveEmitter(ListEmitter* emitter) = 0;

    // Without an instance: the box of (±50, ±50, ±50) under world.
    void GetBounds(VisualEffectInstance* instance, const Matrix4& world, Vector4& boxMin, Vector4& boxMax);
    void Update(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world, float p1, float p2);
    void Draw(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world, float p1, float p2);
    void Draw2D(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world, Layer2D* layer, float x,
                float y, float scaleX, float scaleY);
    void DrawLate(VisualEffectInstance* instance, const Matrix4& view, const Matrix4& world);
    // Effects are never hit: always -1.
    float Intersect(VisualEffectInstance* instance, const Matrix4& world, const Vector4& from, const Vector4& to);
    void Restart(VisualEffectInstance* instance, std::int32_t frame);
    void Stop(VisualEffectInstance* instance);
    void Pause(VisualEffectInstance* instance);
    void Play(VisualEffectInstance* instance);
    void StopEmitting(VisualEffectInstance* instance);
    void StartEmitting(VisualEffectInstance* instance, bool flag);
    void SetScale(VisualEffectInstance* instance, float scaleA, float scaleB, bool rescale);
    bool IsFinished(VisualEffectInstance* instance);
    void SetLooping(VisualEffectInstance* instance, bool flag);

    // Waits for a pending load, then makes and lists an instance.
    VisualEffectInstance* CreateInstance(SceneObject* owner, std::int32_t randomSeed);
    // The random seed of the next object that plays the effect: from the
    // name and how many objects asked before, so that an object's random
    // numbers are its own, whichever effect finished loading first.
    std::int32_t NextRandomSeed();
    // Hurries a pending load and waits for it; returns at once when loaded.
    void WaitLoaded();
    // The loader's work: the load unless it has already happened.
    void Execute(std::uint32_t argument) override;

    const String& GetName() const { return name_; }
    // HashIdPath of the name; 0 for an unnamed effect.
    std::uint64_t GetNameHash() const { return nameHash_; }
    std::size_t GetInstanceCount() const { return instances_.size(); }

protected:
    ~VisualEffect() override;

    // Calls visit for every listed instance, holding the list's lock.
    void VisitInstances(const std::function<void(VisualEffectInstance&)>& visit);

private:
    friend class VisualEffectInstance;

    // Leaves the manager and deletes the instances still listed; the first
    // step of destruction.
    void Detach();
    void AddInstance(VisualEffectInstance* instance);
    void RemoveInstance(VisualEffectInstance* instance);

    bool detached_ = false;
    String name_;
    std::uint64_t nameHash_ = 0;
    std::atomic<std::uint32_t> seedsGiven_{0};
    // Guarded by the manager's lock.
    std::vector<VisualEffectInstance*> instances_;
};

// One playback of a VisualEffect for one owner. It holds two references to
// its effect for its whole life and is listed by the effect meanwhile. The
// operations from Restart on do nothing unless a kind gives them a meaning.
class VisualEffectInstance
{
public:
    explicit VisualEffectInstance(VisualEffect* effect);
    virtual ~VisualEffectInstance();
    VisualEffectInstance(const VisualEffectInstance&) = delete;
    VisualEffectInstance& operator=(const VisualEffectInstance&) = delete;

    virtual void Update(const Matrix4& view, const Matrix4& world, float p1, float p2) = 0;
    virtual void Draw(const Matrix4& view, const Matrix4& world, float p1, float p2) = 0;
    virtual void Draw2D(const Matrix4& view, const Matrix4& world, Layer2D* layer, float x, float y, float scaleX,
                        float scaleY) = 0;
    virtual void DrawLate(const Matrix4& view, const Matrix4& world) = 0;
    // 1 when the segment touches the effect, else 0.
    virtual float Intersect(const Vector4& from, const Vector4& to, const Matrix4& world) = 0;
    virtual void GetBounds(const Matrix4& world, Vector4& boxMin, Vector4& boxMax) = 0;
    virtual void Restart(std::int32_t) {}
    virtual void Stop() {}
    virtual void Pause() {}
    virtual void Play() {}
    virtual void StopEmitting() {}
    virtual void StartEmitting(bool) {}
    virtual void SetScale(float, float, bool) {}
    virtual bool IsFinished() { return false; }
    virtual void SetLooping(bool) {}

    VisualEffect* GetEffect() const { return effect_.Get(); }

private:
    RefHolder<VisualEffect> effect_;
};
