#pragma once

#include "game/world/GameEntity.h"

#include "core/Vector4.h"

#include <cstdint>
#include <memory>

class ModelInstance;

// A game entity with one more object of its own: a model instance, whose
// eight animation layers the owner weights and animates by name. The
// instance takes the entity's scaled matrix, shows and hides with it and
// goes with its other objects.
class InstanceEntity : public GameEntity
{
public:
    static constexpr std::uint32_t kLayerCount = 8;
    // Smaller changes of a weight or light value are not worth a new pose.
    static constexpr float kLeastChange = 0.0001f;

    InstanceEntity();
    ~InstanceEntity() override;

    // Replaces the instance with one of the model file, loaded before this
    // returns.
    void CreateInstance(const char* modelFile);
    ModelInstance* GetInstance() const { return instance_.get(); }

    // False without an instance.
    bool IsInstanceVisible() const;
    // Layers from 8 on are ignored. A weight is taken, and the pose marked
    // for sampling, when it changes by more than kLeastChange or the layer
    // has just had a new animation.
    void SetLayerWeight(std::uint32_t layer, float weight);
    // The animation of that name, which restarts the layer at time 0 when
    // it is another than the layer's; false without an instance or such an
    // animation.
    bool SetLayerAnimation(std::uint32_t layer, const char* animationName);
    // Whether the instance gathers the lights about it.
    void SetGatherLights(bool gather);
    // The instance's fixed light direction; components that change by more
    // than kLeastChange mark it changed.
    void SetLightVector(const Vector4& vector);

    void ReleaseEngineObjects() override;
    void Show() override;
    void Hide() override;
    void UpdateWorldMatrix() override;

private:
    std::unique_ptr<ModelInstance> instance_;
    // Bit per layer whose animation was replaced since its weight was set.
    std::uint32_t restartedLayers_ = 0;
};
