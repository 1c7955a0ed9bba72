#pragma once

#include "particles/ListEmitter.h"

#include "scene/VisualEffect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class DataDocument;

// A visual effect read from a data document of "EMITER" elements (XML for
// a ".tml" name, the binary form otherwise): one emitter per element of a
// known "ClassName", in document order. The effect owns its emitters.
class EmitterListEffect final : public VisualEffect
{
public:
    explicit EmitterListEffect(const char* name);

    // A document that cannot be read leaves the effect without emitters; it
    // still counts as loaded.
    void Load() override;
    VisualEffectInstance* MakeInstance(SceneObject* owner, std::int32_t randomSeed) override;
    void ForEachEmitter(void* argument) override;
    std::int32_t GetEmitterCount() override;
    // Null past the end.
    ListEmitter* GetEmitter(std::int32_t index) override;
    // Takes ownership of an emitter not yet listed; one already listed
    // changes nothing.
    void AddEmitter(ListEmitter* emitter) override;
    // Hands a listed emitter back to the caller, who then owns it, and
    // drops its state from every instance; an unlisted one changes nothing.
    void RemoveEmitter(ListEmitter* emitter) override;

    // The emitters of the document's elements, skipping what is not known.
    static std::vector<std::unique_ptr<ListEmitter>> ReadEmitters(const DataDocument& document);

    const std::vector<std::unique_ptr<ListEmitter>>& GetEmitters() const { return emitters_; }

protected:
    ~EmitterListEffect() override;

private:
    std::vector<std::unique_ptr<ListEmitter>> emitters_;
};

// One playing copy of an emitter-list effect: the state of each emitter for
// this copy, made by the emitter's first update or model pass, and every
// operation forwarded to each emitter that has one.
class EmitterListEffectInstance final : public VisualEffectInstance
{
public:
    explicit EmitterListEffectInstance(EmitterListEffect& effect);
    ~EmitterListEffectInstance() override;

    void Update(const Matrix4& view, const Matrix4& world, float factor, float speed) override;
    // The model pass.
    void Draw(const Matrix4& view, const Matrix4& world, float p1, float p2) override;
    void Draw2D(const Matrix4& view, const Matrix4& world, Layer2D* layer, float x, float y, float scaleX,
                float scaleY) override;
    // The particle pass.
    void DrawLate(const Matrix4& view, const Matrix4& world) override;
    // The farthest distance any emitter answers; -1 when none meets the ray.
    float Intersect(const Vector4& origin, const Vector4& direction, const Matrix4& world) override;
    // The emitters' boxes merged; the box of (-1 .. 1) under world while no
    // emitter has a state.
    void GetBounds(const Matrix4& world, Vector4& boxMin, Vector4& boxMax) override;

    // The emitter's state for this copy; null before its first update.
    ListEmitterInstance* FindState(const ListEmitter* emitter) const;
    void DropState(const ListEmitter* emitter);
    std::size_t GetStateCount() const { return states_.size(); }

private:
    ListEmitterInstance& StateOf(ListEmitter& emitter);
    const std::vector<std::unique_ptr<ListEmitter>>& Emitters() const;

    std::map<const ListEmitter*, std::unique_ptr<ListEmitterInstance>> states_;
};
