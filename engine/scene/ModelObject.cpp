/*
 * Shows one model posed by one animation at a single point in time. Update gives BindResource a
 * way to adopt the model's own animation, then samples the pose into the skeleton. SetAnimation
 * only swaps the holder and raises kFlagPoseDirty, which the next sampling consumes. Locator names
 * are reduced to a 64-bit hash that the skeleton's bones are searched for.
 */
#include "scene/ModelObject.h"

#include "core/HashId.h"
#include "scene/SceneRegistry.h"

ModelObject::ModelObject(const char* name, bool asynchronous, bool meshOption)
    : ModelSceneObject(name, asynchronous, meshOption)
{
}

ModelObject::ModelObject() = default;

std::int32_t ModelObject::Update()
{
    // An animation set earlier wins; the model's own fills only an empty holder, and goes through
    // SetAnimation so that the pose is sampled.
    const auto adopt = [this](const RefHolder<Animation>& modelAnimation) {
        if (modelAnimation && !animation)
            SetAnimation(modelAnimation);
    };
    if (!BindResource(adopt, [this] { return animation.Get(); }))
        return 0;
    SamplePose();
    return FinishUpdate();
}

void ModelObject::SamplePose()
{
    SkeletonInstance* skeleton = GetSkeleton();
    // A new animation that is still loading is applied once it has loaded.
    if (skeleton == nullptr || (flags & kFlagPoseDirty) == 0 || (animation && !animation->IsLoaded()))
        return;
    // The early return above leaves the flag set, so a later update tries again.
    flags &= ~kFlagPoseDirty;
    if (!animation)
        return;
    animation->ApplyToSkeleton(time, 0, *skeleton);
    skeleton->Update(false);
}

std::int32_t ModelObject::FindLocatorByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const
{
    // Widened before the shift, as a 32-bit value cannot be shifted by 32. High 1 and low 2 give
    // 0x100000002.
    const std::uint64_t gameNameId = (static_cast<std::uint64_t>(hashHigh) << 32) | hashLow;
    return AskSkeleton(
        [gameNameId](const SkeletonInstance& skeleton) { return skeleton.FindBoneIndexByGameId(gameNameId); });
}

std::int32_t ModelObject::FindLocator(const String& name) const
{
    const std::uint64_t key = HashIdString(MakeLocatorKey(name.CStr()).c_str());
    return FindLocatorByHash(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32));
}

void ModelObject::SetAnimation(const RefHolder<Animation>& newAnimation)
{
    // Setting the same animation again must not cause another sampling.
    if (newAnimation == animation)
        return;
    animation = newAnimation;
    flags |= kFlagPoseDirty;
}

void ModelObject::WaitLoaded()
{
    if (resource)
        resource->WaitLoaded();
    if (animation)
        animation->WaitLoaded();
}

void ModelObject::CollectGeometry(std::vector<GeometryPiece>& pieces)
{
    // The parts are shared with every object of the model, which the frame
    // draws under this lock.
    const SceneLockGuard guard;
    if (!resource || !IsReady() || HasPendingAncestor())
        return;
    resource->PrepareInstance(GetSkeleton(), boneTable);
    resource->CollectGeometry(worldMatrix, pieces, static_cast<std::int32_t>(flags & kFlagGeometryOption));
}

void ModelObject::UseDefaultAnimation()
{
    if (resource)
    {
        // The model's animation is known only after its load, so the wait comes before
        // GetAnimation.
        resource->WaitLoaded();
        if (!animation)
            SetAnimation(resource->GetAnimation());
    }
    if (animation)
        animation->WaitLoaded();
    Update();
}
