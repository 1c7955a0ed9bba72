#pragma once

#include "particles/ParticleAssets.h"

#include "core/String.h"

#include <memory>

class ModelObject;

// A model particle's model as a scene model object, made through the
// particle caches' model maker.
class SceneParticleModel final : public ParticleModel
{
public:
    explicit SceneParticleModel(std::unique_ptr<ModelObject> model);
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
    // Model objects have no reset to wait for.
    bool HasPendingReset() const override { return false; }
    void SetAnimationTime(float time) override;
    void SetLocalMatrix(const Matrix4& matrix) override;
    void SetActive() override;

    ModelObject& GetModel() const { return *model_; }

private:
    std::unique_ptr<ModelObject> model_;
};
