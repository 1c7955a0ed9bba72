/*
 * Passes the particle code's questions on to a scene object. GetParent alone keeps state: it
 * caches a view of the parent, and as that view caches its own parent in turn, walking up builds a
 * chain owned by the first view.
 */
#include "particles/SceneParticleOwner.h"

#include "scene/SceneObject.h"

std::int32_t SceneParticleOwner::GetType() const
{
    return object_.GetType();
}

const Matrix4& SceneParticleOwner::GetLocalMatrix() const
{
    return object_.localMatrix;
}

const Matrix4& SceneParticleOwner::GetWorldMatrix() const
{
    return object_.worldMatrix;
}

const ParticleSceneObject* SceneParticleOwner::GetParent() const
{
    if (object_.GetParent() == nullptr)
        return nullptr;
    // A changed parent replaces the view, so a pointer returned earlier dies here.
    if (!parent_ || &parent_->object_ != object_.GetParent())
        parent_ = std::make_unique<SceneParticleOwner>(*object_.GetParent());
    return parent_.get();
}

std::int32_t SceneParticleOwner::GetParentBone() const
{
    return object_.parentBone;
}

std::int32_t SceneParticleOwner::FindLocator(const String& name) const
{
    return object_.FindLocator(name);
}

bool SceneParticleOwner::IsBoneValid(std::int32_t index) const
{
    return object_.IsBoneValid(index);
}

void SceneParticleOwner::GetBoneWorldMatrix(Matrix4& out, std::int32_t index) const
{
    object_.GetBoneWorldMatrix(out, index);
}
