#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

#include <memory>

class Layer2D;

// What one emitter of an emitter-list effect keeps for one playing
// instance of that effect.
class ListEmitterInstance
{
public:
    ListEmitterInstance() = default;
    virtual ~ListEmitterInstance() = default;
    ListEmitterInstance(const ListEmitterInstance&) = delete;
    ListEmitterInstance& operator=(const ListEmitterInstance&) = delete;
};

// One emitter of an emitter-list effect, shared by every instance of the
// effect: the effect instance forwards each of its operations to every
// emitter together with that emitter's state for the instance.
class ListEmitter
{
public:
    ListEmitter() = default;
    virtual ~ListEmitter() = default;
    ListEmitter(const ListEmitter&) = delete;
    ListEmitter& operator=(const ListEmitter&) = delete;

    // The effect's notification, passed to every emitter in list order.
    virtual void Notify(void* argument) = 0;
    virtual std::unique_ptr<ListEmitterInstance> CreateInstance() = 0;
    virtual void Update(ListEmitterInstance& instance, const Matrix4& view, const Matrix4& world, float factor,
                        float speed) = 0;
    // The model pass, before the particles are drawn.
    virtual void DrawModels(ListEmitterInstance& instance, const Matrix4& view, const Matrix4& world, float p1,
                            float p2) = 0;
    virtual void Draw2D(ListEmitterInstance& instance, const Matrix4& view, const Matrix4& world, Layer2D* layer,
                        float x, float y, float scaleX, float scaleY) = 0;
    // The particle pass.
    virtual void Draw(ListEmitterInstance& instance, const Matrix4& view, const Matrix4& world) = 0;
    // The distance along the ray at which it meets the emitter; -1 for none.
    virtual float Intersect(ListEmitterInstance& instance, const Vector4& origin, const Vector4& direction,
                            const Matrix4& world) = 0;
    virtual void GetBounds(ListEmitterInstance& instance, const Matrix4& world, Vector4& boxMin,
                           Vector4& boxMax) = 0;
};
