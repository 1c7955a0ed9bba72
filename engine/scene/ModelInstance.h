#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "scene/Animation.h"
#include "scene/BoneOverride.h"
#include "scene/ModelLocator.h"
#include "scene/ModelSceneObject.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

// A model shown with up to eight blended animation layers, each with an
// optional per-bone weight mask, with per-bone transform overrides and
// blend-shape weights, and with its own copies of the model's locators.
// Game code places its main 3D objects with it. Layer numbers above 7 are
// ignored by every setter.
class ModelInstance : public ModelSceneObject
{
public:
    static constexpr std::uint32_t kLayerCount = 8;
    // Weights smaller than this in magnitude count as none.
    static constexpr float kLeastWeight = 1e-4f;
    static constexpr std::uint32_t kFlagBlendShapesChanged = 0x100;

    ModelInstance(const char* modelName, bool asynchronous, bool meshOption);
    // Shows a new dynamic model, named "<dynamic>".
    ModelInstance();

    // Binds the loaded model, putting its animation on layer 0 when that
    // layer has none, and becomes ready once layer 0's animation has
    // loaded; never waits.
    std::int32_t Update() override;
    std::int32_t GetType() const override { return kModelInstance; }
    std::int32_t GetLocatorCount() const override;
    // The locator's game name; empty out of range.
    const char* GetLocatorName(std::int32_t index) const override;
    std::int32_t FindLocatorByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const override;
    std::int32_t FindLocator(const String& locatorName) const override;
    void OnResourceReloaded() override;

    // Setters below mark the pose for sampling again when they change it.
    // A new animation on layer 0 also waits to be set to its time by the
    // one who drives it (a model particle), even to the time it has.
    void SetAnimation(std::uint32_t layer, const RefHolder<Animation>& animation);
    bool HasPendingReset() const { return pendingReset_; }
    void ClearPendingReset() { pendingReset_ = false; }
    // A weight below kLeastWeight in magnitude removes the bone's entry.
    void SetLayerBoneWeight(std::uint32_t layer, std::uint64_t boneNameId, float weight);
    // Replaces the layer's mask by the pairs of weight at least kLeastWeight.
    void SetLayerBoneWeights(std::uint32_t layer, const std::uint64_t* ids, const float* weights, std::uint32_t count);
    void ClearLayerBoneWeights(std::uint32_t layer);
    void SetBoneOverride(const Vector4& rotation, const Vector4& position, const Vector4& scale,
                         std::uint64_t boneNameId);
    // Replaces every override; a null array gives the identity rotation,
    // zero position or unit scale.
    void SetBoneOverrides(const std::uint64_t* ids, const Vector4* rotations, const Vector4* positions,
                          const Vector4* scales, std::uint32_t count);
    void RemoveBoneOverride(std::uint64_t boneNameId);
    void ClearBoneOverrides();
    // As the layer masks, on the blend-shape weights, marking
    // kFlagBlendShapesChanged.
    void SetBlendShapeWeight(std::uint64_t targetNameId, float weight);
    void SetBlendShapeWeights(const std::uint64_t* ids, const float* weights, std::uint32_t count);
    void ClearBlendShapeWeights();
    // The names of the model's blend-shape targets, once it has loaded;
    // none without a model.
    std::vector<String> GetBlendShapeNames();

    // The copy of a locator by its game name's identifier; null when none.
    const ModelLocator* FindLocatorCopy(std::uint64_t gameNameId) const;

    String name;
    // Layer times, weights and sampling flags; whoever changes them sets
    // kFlagPoseDirty.
    std::array<float, kLayerCount> layerTime{};
    std::array<float, kLayerCount> layerWeight{1.0f};
    std::array<std::uint32_t, kLayerCount> layerFlags{};
    std::array<RefHolder<Animation>, kLayerCount> layerAnimation;
    // An empty mask gives every bone the layer's weight.
    std::array<std::map<std::uint64_t, float>, kLayerCount> layerBoneWeights;
    BoneOverrideMap boneOverrides;
    // While not empty, a blend shape listed here is drawn with its weight.
    std::map<std::uint64_t, float> blendShapeWeights;

protected:
    Animation* GetSkeletonAnimation() const override { return layerAnimation[0].Get(); }
    void OnSkeletonBuilt() const override { BindLocators(); }

private:
    // Copies the model's locators on first use and binds them.
    void CopyLocators() const;
    // Gives each copy without a bone the skeleton's bone of its name.
    void BindLocators() const;
    // Blends the layers into the skeleton when the pose changed.
    void SamplePose();

    bool pendingReset_ = false;
    mutable bool locatorsCloned_ = false;
    mutable std::vector<ModelLocator> locators_;
};
