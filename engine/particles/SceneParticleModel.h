#pragma once

#include "particles/ParticleAssets.h"

#include "core/String.h"

#include <memory>

class Animation;
class ModelInstance;
class ModelObject;
class ModelSceneObject;

// A model particle's model as a scene model object: a model object, as the
// particle caches' model maker makes them, or a model instance, whose first
// layer carries the animation.
class SceneParticleModel final : public ParticleModel
{
public:
    explicit SceneParticleModel(std::unique_ptr<ModelObject> model);
    explicit SceneParticleModel(std::unique_ptr<ModelInstance> model);
    ~SceneParticleModel() override;

    // The model object of a file, loaded before it returns, with the named
    // animation when one is given.
    static std::unique_ptr<ParticleModel> Make(const String& modelName, const String& animation);

    bool HasAnimation() const override;
    bool HasModelResource() const override;
    void WaitModelLoaded() override;
    void WaitAnimationLoaded() override;
    void Update() override;
    std::int32_t AnimationFrameSpan() const override;
    bool HasAnimationTime() const override { return true; }
    float AnimationTime() const override;
    // A model instance's new animation until its time is set; model objects
    // have none to wait for.
    bool HasPendingReset() const override;
    void SetAnimationTime(float time) override;
    void SetLocalMatrix(const Matrix4& matrix) override;
    void SetActive() override;

    ModelSceneObject& GetModel() const { return *model_; }

private:
    Animation* GetAnimation() const;

    std::unique_ptr<ModelSceneObject> model_;
    // The kind model_ is; the other is null.
    ModelObject* object_ = nullptr;
    ModelInstance* instance_ = nullptr;
};
