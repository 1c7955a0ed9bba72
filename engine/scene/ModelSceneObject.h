#pragma once

#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "scene/ModelLighting.h"
#include "scene/ModelResource.h"
#include "scene/SceneObject.h"
#include "scene/SkeletonInstance.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DebugDraw;
class RenderLight;

// What model instances and model objects share: the model they show, bound
// once it has loaded, placed by their matrices and attachment, culled
// against the camera, drawn at one level of detail, and tested by rays.
// Once the model and its animation have loaded the object builds its own
// skeleton from that animation; bone lookups answer kSkeletonLoading until
// then, and kNameMissing for an object without animation.
class ModelSceneObject : public SceneObject
{
public:
    static constexpr std::uint32_t kFlagLightShadow = 0x2;
    static constexpr std::uint32_t kFlagSunShadow = 0x4;
    // The next Update samples the animation again.
    static constexpr std::uint32_t kFlagPoseDirty = 0x10;
    static constexpr std::uint32_t kFlagBound = 0x20;
    // The model and its animation have loaded.
    static constexpr std::uint32_t kFlagReady = 0x40;
    static constexpr std::uint32_t kFlagNeverCulled = 0x80;
    static constexpr std::uint32_t kFlagNoReflections = 0x200;
    // The tweak values were listed and linked to their bones.
    static constexpr std::uint32_t kFlagTweaksPrepared = 0x1000;
    // Set from birth; collected geometry carries it as its option.
    static constexpr std::uint32_t kFlagGeometryOption = 0x2000;
    // Parts without their own light flag take the default light under the
    // first bit, parts with it under the second.
    static constexpr std::uint32_t kFlagDefaultLight = 0x4000;
    static constexpr std::uint32_t kFlagDefaultLightFlagged = 0x8000;
    // What Render asks the visibility test to treat as a shadow caster.
    static constexpr std::uint32_t kShadowCasterFlags = kFlagLightShadow | kFlagSunShadow | kFlagGatherLights;

    ~ModelSceneObject() override;

    std::int32_t UpdateTransform() override;
    std::int32_t Render() override;
    Matrix4& ComputeWorldMatrix(Matrix4& out, std::int32_t boneIndex) override;
    std::int32_t FindBoneByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const override;
    std::int32_t FindBone(const String& name) const override;
    bool IsBoneValid(std::int32_t index) const override;
    // The bone's model-space matrix times the world matrix.
    Matrix4& GetBoneWorldMatrix(Matrix4& out, std::int32_t index) override;
    // The bone's model-space matrix; the identity for no such bone.
    Matrix4& GetBoneMatrix(Matrix4& out, std::int32_t index) override;
    // Tests the parts of the finest level, under the scene lock; -1 without
    // a model, before the object is ready, or when no part is hit.
    float Intersect(const Vector4& origin, const Vector4& direction, bool updateFirst) override;
    void OnResourceReloaded() override;

    // Turns the gathered light direction towards the lights of the list
    // that reach the object's box (nearer ones weigh more) and the sky's
    // sun, or its background light for an object of the background layer.
    // Nothing before the object is ready or while an attachment waits.
    void CollectLights(const std::vector<RenderLight*>& lights);
    // CollectLights for every registered model object that gathers lights,
    // shown or not.
    static void CollectSceneLights(const std::vector<RenderLight*>& lights);

    bool IsReady() const { return (flags & kFlagReady) != 0; }
    // The skeleton, built from the animation on first need once the object
    // is ready; null before, or when the object has no animation. It stays
    // when the animation is replaced.
    SkeletonInstance* GetSkeleton() const;
    // The skeleton's bone at an index; null when there is none.
    const SkeletonBone* GetSkeletonBone(std::int32_t index) const;
    // Brings the parents and the object up to date under the scene lock,
    // then draws the skeleton where the object stands.
    void DrawBones(DebugDraw& drawer, const std::vector<std::uint64_t>& highlightIds,
                   const std::vector<std::uint64_t>& skipIds);
    // Waits for the model; whether it has parts of that level 0..3.
    bool HasLod(std::uint32_t level);
    // The level Render draws at from here; 0 without a model or renderer.
    std::int32_t GetCurrentLod() const;
    // The model's tweakables, by their index in the model's table. Without
    // a model the queries answer 0, null or kNoTweakable and the setters do
    // nothing; so do indices out of range.
    static constexpr std::uint32_t kNoTweakable = 0xFFFFFFFFu;
    std::uint32_t GetTweakableCount() const;
    // The first tweakable of that parameter hash on that part, or
    // kNoTweakable.
    std::uint32_t FindTweakable(std::uint64_t nameHash, std::uint64_t partKey) const;
    std::uint32_t FindTweakableByName(const char* name, const char* partName) const;
    std::int32_t GetTweakableType(std::uint32_t index) const;
    std::uint64_t GetTweakablePartKey(std::uint32_t index) const;
    const char* GetTweakableName(std::uint32_t index) const;
    const char* GetTweakablePartName(std::uint32_t index) const;
    // Gives this object its own value: 4 bytes for float and integer
    // tweaks, 16 for their four-wide kinds; other kinds, and a null value,
    // are left alone. A value set here is no longer driven by a bone.
    void SetTweakableValue(std::uint32_t index, const void* value);
    // Gives a texture tweak this object's texture; one of another kind is
    // refused, leaving the value without texture. An empty holder clears it.
    void SetTweakableTexture(std::uint32_t index, const RefHolder<DAL_Texture>& texture);
    // Before the object draws: values that code has not set follow the
    // local translation of their "AnimatedTweakable_0x<material>_0x<hash>"
    // bone, linked once on the first call.
    void UpdateAnimatedTweakables();

    // A locator's key: the model's upper-case file name without its
    // extension, ':' and the name as given ("FIGHTER:Gun1").
    std::string MakeLocatorKey(const char* name) const;

    // The planar shadow: the plane (n, distance) with n . p = distance, the
    // direction it falls along, whether that direction is worked out from
    // the sun instead (scaled by the direction), and the second direction
    // that replaces the worked-out one while switched on. All zero and off
    // at first.
    void SetShadowPlane(const Vector4& plane) { shadowPlane_ = plane; }
    void SetShadowDirection(const Vector4& direction) { shadowDirection_ = direction; }
    void SetShadowDirectionComputed(bool computed) { shadowDirectionComputed_ = computed ? 1 : 0; }
    void SetAlternativeShadowDirection(bool on, const Vector4& direction)
    {
        shadowAlternativeOn_ = on ? 1 : 0;
        shadowAlternativeDirection_ = direction;
    }
    const Vector4& GetShadowPlane() const { return shadowPlane_; }
    const Vector4& GetShadowDirection() const { return shadowDirection_; }
    bool IsShadowDirectionComputed() const { return shadowDirectionComputed_ != 0; }
    bool IsAlternativeShadowDirectionOn() const { return shadowAlternativeOn_ != 0; }
    const Vector4& GetAlternativeShadowDirection() const { return shadowAlternativeDirection_; }

    // What its draw records show of it: the planar shadow above, the wind
    // of its lighting and its tweak values.
    Vector4 GetDrawShadowPlane() const override { return shadowPlane_; }
    bool GetDrawShadowDirection(Vector4& direction) const override;
    bool GetDrawWind(Vector4& axis, Vector4& control) const override;
    const std::vector<MaterialTweakOverride>* GetDrawTweakValues() const override { return &tweakValues; }

    RefHolder<ModelResource> resource;
    // Lights whose mask shares a bit with it may light the object.
    std::uint32_t lightMask = 0xFFFFFFFFu;
    ModelLighting lighting;
    // The model-space point whose camera distance picks the level of detail.
    Vector4 lodCentre = {};
    float lodScale = 1.0f;
    // The skeleton bone indices of the parts' bones, in part order.
    std::vector<std::int32_t> boneTable;
    // This object's tweak values, matched with the model's table by serial.
    std::vector<MaterialTweakOverride> tweakValues;

protected:
    // The model of that name, waited for unless asynchronous.
    ModelSceneObject(const char* name, bool asynchronous, bool meshOption);
    // A new dynamic model, built in code.
    ModelSceneObject();

    // The first steps of Update: binds the loaded model, taking its
    // animation through adopt when the object has none, then waits for the
    // animation without blocking. True once ready.
    template <typename Adopt, typename Animated>
    bool BindResource(Adopt adopt, Animated animation)
    {
        if (!resource)
            return false;
        if ((flags & kFlagBound) == 0)
        {
            if (!resource->IsLoaded())
                return false;
            adopt(resource->GetAnimation());
            flags |= kFlagBound;
        }
        if ((flags & kFlagReady) == 0)
        {
            const Animation* pending = animation();
            if (pending != nullptr && !pending->IsLoaded())
                return false;
            flags |= kFlagReady;
        }
        return true;
    }
    // The last step of Update.
    std::int32_t FinishUpdate();
    // The animation the skeleton is built from.
    virtual Animation* GetSkeletonAnimation() const = 0;
    // Once, right after the skeleton was built.
    virtual void OnSkeletonBuilt() const {}
    // What lookup answers of the skeleton; kSkeletonLoading before the
    // object is ready, kNameMissing when it has no skeleton.
    template <typename Lookup>
    std::int32_t AskSkeleton(Lookup lookup) const
    {
        if (!IsReady())
            return kSkeletonLoading;
        const SkeletonInstance* skeleton = GetSkeleton();
        return skeleton != nullptr ? lookup(*skeleton) : kNameMissing;
    }
    // The skeleton as it stands, never built here.
    SkeletonInstance* PeekSkeleton() const { return skeleton_.get(); }

private:
    // The model's tweakable at index; null out of range or without model.
    const MaterialTweakOverride* FindTableTweakable(std::uint32_t index) const;
    // This object's value of the model's tweakable at index, added on
    // first use; null out of range.
    MaterialTweakOverride* FindOrAddTweakValue(std::uint32_t index);

    mutable std::unique_ptr<SkeletonInstance> skeleton_;
    Vector4 shadowPlane_ = {};
    Vector4 shadowDirection_ = {};
    std::uint8_t shadowDirectionComputed_ = 0;
    std::uint8_t shadowAlternativeOn_ = 0;
    Vector4 shadowAlternativeDirection_ = {};
};
