#include "scene/ModelObject.h"

#include "core/HashId.h"

ModelObject::ModelObject(const char* name, bool asynchronous, bool meshOption)
    : ModelSceneObject(name, asynchronous, meshOption)
{
}

ModelObject::ModelObject() = default;

std::int32_t ModelObject::Update()
{
    const auto adopt = [this](const RefHolder<Animation>& modelAnimation) {
        if (modelAnimation && !animation)
            SetAnimation(modelAnimation);
    };
    if (!BindResource(adopt, [this] { return animation.Get(); }))
        return 0;
    return FinishUpdate();
}

std::int32_t ModelObject::FindLocatorByHash(std::uint32_t, std::uint32_t) const
{
    // The locators are the skeleton's bones by game name.
    return IsReady() ? kNameMissing : kSkeletonLoading;
}

std::int32_t ModelObject::FindLocator(const String& name) const
{
    const std::uint64_t key = HashIdString(MakeLocatorKey(name.CStr()).c_str());
    return FindLocatorByHash(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32));
}

void ModelObject::SetAnimation(const RefHolder<Animation>& newAnimation)
{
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

void ModelObject::UseDefaultAnimation()
{
    if (resource)
    {
        resource->WaitLoaded();
        if (!animation)
            SetAnimation(resource->GetAnimation());
    }
    if (animation)
        animation->WaitLoaded();
    Update();
}
