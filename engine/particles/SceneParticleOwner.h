#pragma once

#include "particles/ParticleSceneObject.h"

#include <memory>

class SceneObject;

// A scene object as the particle code reads the object that plays an
// effect, and the object it hangs on through a second view made when the
// parent is first asked for. The object must outlive the view.
class SceneParticleOwner final : public ParticleSceneObject
{
public:
    explicit SceneParticleOwner(SceneObject& object) : object_(object) {}

    std::int32_t GetType() const override;
    const Matrix4& GetLocalMatrix() const override;
    const Matrix4& GetWorldMatrix() const override;
    const ParticleSceneObject* GetParent() const override;
    std::int32_t GetParentBone() const override;
    std::int32_t FindLocator(const String& name) const override;
    bool IsBoneValid(std::int32_t index) const override;
    void GetBoneWorldMatrix(Matrix4& out, std::int32_t index) const override;

    SceneObject& GetObject() const { return object_; }

private:
    SceneObject& object_;
    // Follows the object's parent, which attaching may change.
    mutable std::unique_ptr<SceneParticleOwner> parent_;
};
