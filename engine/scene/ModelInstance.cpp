#include "scene/ModelInstance.h"

#include "core/HashId.h"

#include <cmath>

namespace
{
constexpr const char* kDynamicInstanceName = "<dynamic>";

// Writes or, for a weight too small to count, removes the entry; true when
// the map was written or changed.
bool SetModelInstanceWeight(std::map<std::uint64_t, float>& weights, std::uint64_t id, float weight)
{
    if (std::fabs(weight) < ModelInstance::kLeastWeight)
        return weights.erase(id) != 0;
    weights[id] = weight;
    return true;
}

void FillModelInstanceWeights(std::map<std::uint64_t, float>& weights, const std::uint64_t* ids,
                              const float* values, std::uint32_t count)
{
    weights.clear();
    for (std::uint32_t index = 0; index < count; ++index)
        if (std::fabs(values[index]) >= ModelInstance::kLeastWeight)
            weights[ids[index]] = values[index];
}
} // namespace

ModelInstance::ModelInstance(const char* modelName, bool asynchronous, bool meshOption)
    : ModelSceneObject(modelName, asynchronous, meshOption), name(modelName != nullptr ? modelName : "")
{
}

ModelInstance::ModelInstance() : name(kDynamicInstanceName)
{
}

std::int32_t ModelInstance::Update()
{
    const auto adopt = [this](const RefHolder<Animation>& modelAnimation) {
        if (modelAnimation && !layerAnimation[0])
            SetAnimation(0, modelAnimation);
    };
    if (!BindResource(adopt, [this] { return layerAnimation[0].Get(); }))
        return 0;
    SamplePose();
    return FinishUpdate();
}

void ModelInstance::SamplePose()
{
    SkeletonInstance* skeleton = GetSkeleton();
    if (skeleton == nullptr || (flags & kFlagPoseDirty) == 0)
        return;
    // A layer whose new animation is still loading waits for it.
    for (std::uint32_t layer = 0; layer < kLayerCount; ++layer)
        if (layerAnimation[layer] && layerWeight[layer] > kLeastWeight && !layerAnimation[layer]->IsLoaded())
            return;
    flags &= ~kFlagPoseDirty;
    skeleton->ResetAccumulators();
    // The weights are used as they stand, never normalised.
    for (std::uint32_t layer = 0; layer < kLayerCount; ++layer)
    {
        Animation* animation = layerAnimation[layer].Get();
        if (animation == nullptr || layerWeight[layer] <= kLeastWeight)
            continue;
        if (layerBoneWeights[layer].empty())
            animation->BlendIntoSkeleton(layerTime[layer], layerWeight[layer], layerFlags[layer], *skeleton);
        else
            animation->BlendIntoSkeletonMasked(layerTime[layer], layerBoneWeights[layer], layerWeight[layer],
                                               layerFlags[layer], *skeleton);
    }
    skeleton->UpdateWithOverrides(boneOverrides, true);
}

void ModelInstance::CopyLocators() const
{
    if (locatorsCloned_ || !resource)
        return;
    locatorsCloned_ = true;
    resource->CloneLocators(locators_);
    BindLocators();
}

void ModelInstance::BindLocators() const
{
    const SkeletonInstance* skeleton = PeekSkeleton();
    if (skeleton == nullptr)
        return;
    for (ModelLocator& locator : locators_)
        if (locator.bone == nullptr)
            locator.bone = skeleton->FindBoneById(locator.nameId);
}

std::int32_t ModelInstance::GetLocatorCount() const
{
    CopyLocators();
    return static_cast<std::int32_t>(locators_.size());
}

const char* ModelInstance::GetLocatorName(std::int32_t index) const
{
    CopyLocators();
    if (index < 0 || static_cast<std::size_t>(index) >= locators_.size())
        return "";
    return locators_[static_cast<std::size_t>(index)].gameName.CStr();
}

const ModelLocator* ModelInstance::FindLocatorCopy(std::uint64_t gameNameId) const
{
    CopyLocators();
    for (const ModelLocator& locator : locators_)
        if (locator.gameNameId == gameNameId)
            return &locator;
    return nullptr;
}

std::int32_t ModelInstance::FindLocatorByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const
{
    if (!IsReady())
        return kSkeletonLoading;
    const ModelLocator* locator = FindLocatorCopy((static_cast<std::uint64_t>(hashHigh) << 32) | hashLow);
    if (locator == nullptr)
        return kNameMissing;
    return FindBoneByHash(static_cast<std::uint32_t>(locator->nameId),
                          static_cast<std::uint32_t>(locator->nameId >> 32));
}

std::int32_t ModelInstance::FindLocator(const String& locatorName) const
{
    if (!resource)
        return kNameMissing;
    const std::uint64_t key = HashIdString(MakeLocatorKey(locatorName.CStr()).c_str());
    return FindLocatorByHash(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32));
}

void ModelInstance::OnResourceReloaded()
{
    ModelSceneObject::OnResourceReloaded();
    locators_.clear();
    locatorsCloned_ = false;
    CopyLocators();
}

void ModelInstance::SetAnimation(std::uint32_t layer, const RefHolder<Animation>& animation)
{
    if (layer >= kLayerCount || layerAnimation[layer] == animation)
        return;
    layerAnimation[layer] = animation;
    flags |= kFlagPoseDirty;
    if (layer == 0)
        pendingReset_ = true;
}

void ModelInstance::SetLayerBoneWeight(std::uint32_t layer, std::uint64_t boneNameId, float weight)
{
    if (layer < kLayerCount && SetModelInstanceWeight(layerBoneWeights[layer], boneNameId, weight))
        flags |= kFlagPoseDirty;
}

void ModelInstance::SetLayerBoneWeights(std::uint32_t layer, const std::uint64_t* ids, const float* weights,
                                        std::uint32_t count)
{
    if (layer >= kLayerCount)
        return;
    FillModelInstanceWeights(layerBoneWeights[layer], ids, weights, count);
    flags |= kFlagPoseDirty;
}

void ModelInstance::ClearLayerBoneWeights(std::uint32_t layer)
{
    if (layer >= kLayerCount || layerBoneWeights[layer].empty())
        return;
    layerBoneWeights[layer].clear();
    flags |= kFlagPoseDirty;
}

void ModelInstance::SetBoneOverride(const Vector4& rotation, const Vector4& position, const Vector4& scale,
                                    std::uint64_t boneNameId)
{
    boneOverrides[boneNameId].Set(rotation, position, scale, boneNameId);
    flags |= kFlagPoseDirty;
}

void ModelInstance::SetBoneOverrides(const std::uint64_t* ids, const Vector4* rotations, const Vector4* positions,
                                     const Vector4* scales, std::uint32_t count)
{
    BoneOverrideMap rebuilt;
    for (std::uint32_t index = 0; index < count; ++index)
    {
        const Vector4 rotation = rotations != nullptr ? rotations[index] : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        const Vector4 position = positions != nullptr ? positions[index] : Vector4{};
        const Vector4 scale = scales != nullptr ? scales[index] : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
        rebuilt[ids[index]].Set(rotation, position, scale, ids[index]);
    }
    boneOverrides = std::move(rebuilt);
    flags |= kFlagPoseDirty;
}

void ModelInstance::RemoveBoneOverride(std::uint64_t boneNameId)
{
    boneOverrides.erase(boneNameId);
    flags |= kFlagPoseDirty;
}

void ModelInstance::ClearBoneOverrides()
{
    if (boneOverrides.empty())
        return;
    boneOverrides.clear();
    flags |= kFlagPoseDirty;
}

void ModelInstance::SetBlendShapeWeight(std::uint64_t targetNameId, float weight)
{
    if (SetModelInstanceWeight(blendShapeWeights, targetNameId, weight))
        flags |= kFlagBlendShapesChanged;
}

void ModelInstance::SetBlendShapeWeights(const std::uint64_t* ids, const float* weights, std::uint32_t count)
{
    FillModelInstanceWeights(blendShapeWeights, ids, weights, count);
    flags |= kFlagBlendShapesChanged;
}

void ModelInstance::ClearBlendShapeWeights()
{
    if (blendShapeWeights.empty())
        return;
    blendShapeWeights.clear();
    flags |= kFlagBlendShapesChanged;
}

std::vector<String> ModelInstance::GetBlendShapeNames()
{
    if (!resource)
        return {};
    resource->WaitLoaded();
    return resource->GetBlendShapeNames();
}
