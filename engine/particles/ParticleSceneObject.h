#pragma once

#include "core/Matrix4.h"
#include "core/String.h"

#include <cstdint>

// What the particle code reads of the scene object that plays an effect and
// of the object it hangs on.
class ParticleSceneObject
{
public:
    enum Type : std::int32_t
    {
        kModelInstance = 1,
        kModelObject = 2,
        kLight = 4,
        kVisualEffectObject = 5,
    };
    static constexpr std::int32_t kLocatorMissing = -1;
    static constexpr std::int32_t kSkeletonNotLoaded = -2;

    virtual ~ParticleSceneObject() = default;

    virtual std::int32_t GetType() const = 0;
    virtual const Matrix4& GetLocalMatrix() const = 0;
    virtual const Matrix4& GetWorldMatrix() const = 0;
    // Null when the object hangs on nothing.
    virtual const ParticleSceneObject* GetParent() const = 0;
    // The parent's bone the object hangs on, -1 for none.
    virtual std::int32_t GetParentBone() const = 0;
    // The model's locator of that name, kLocatorMissing or kSkeletonNotLoaded.
    virtual std::int32_t FindLocator(const String& name) const = 0;
    virtual bool IsBoneValid(std::int32_t index) const = 0;
    // The bone's model-space matrix times the object's world matrix.
    virtual void GetBoneWorldMatrix(Matrix4& out, std::int32_t index) const = 0;

    bool HasLocators() const { return GetType() == kModelInstance || GetType() == kModelObject; }
};
