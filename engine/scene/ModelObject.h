#pragma once

#include "core/RefHolder.h"
#include "scene/Animation.h"
#include "scene/GeometryPiece.h"
#include "scene/ModelSceneObject.h"

#include <cstdint>
#include <vector>

// A model shown with one animation at one time, without blending. Game
// entities and the particles' model emitters place it.
class ModelObject : public ModelSceneObject
{
public:
    ModelObject(const char* name, bool asynchronous, bool meshOption);
    // Shows a new dynamic model.
    ModelObject();

    // Binds the loaded model, taking its animation when the object has
    // none, and becomes ready once that animation has loaded; never waits.
    std::int32_t Update() override;
    std::int32_t GetType() const override { return kModelObject; }
    // The locators are the skeleton's bones, by game name.
    std::int32_t FindLocatorByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const override;
    std::int32_t FindLocator(const String& name) const override;

    // A different animation marks the pose for sampling again.
    void SetAnimation(const RefHolder<Animation>& newAnimation);
    // Waits for the model and, when there is one, its animation.
    void WaitLoaded();
    // Appends the geometry of the model's unskinned finest parts as placed
    // now, read back from the device, each piece carrying the object's
    // kFlagGeometryOption bit. Nothing before the object is ready or while
    // it or an ancestor waits for its attachment.
    void CollectGeometry(std::vector<GeometryPiece>& pieces);
    // Waits for the model, takes its animation when the object has none,
    // waits for that animation and updates once, so the object is bound
    // and posed before its first frame.
    void UseDefaultAnimation();

    // The animation's time; whoever changes it sets kFlagPoseDirty.
    float time = 0.0f;
    RefHolder<Animation> animation;

protected:
    Animation* GetSkeletonAnimation() const override { return animation.Get(); }

private:
    // Applies the animation to the skeleton when the pose changed.
    void SamplePose();
};
