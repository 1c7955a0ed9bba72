#pragma once

#include "core/Matrix4.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "render/RenderItemOwner.h"

#include <cstddef>
#include <cstdint>

// Base of everything placed in the 3D scene. Every object enters the scene
// registry (SceneRegistry.h) when constructed and leaves it when destroyed;
// the renderer's frame is the only place that updates, transforms and
// renders the registered objects. An object may hang on a bone or locator
// of another one; while either skeleton is still loading the attachment
// waits and is resolved by the kind's Update. The objects that hang or wait
// on an object are linked to it, so a dying object reaches them without
// walking the registry; attachments change only through the operations
// below, which take the scene lock.
class SceneObject : public RenderItemOwner
{
public:
    enum Type : std::int32_t
    {
        kModelInstance = 1,
        kModelObject = 2,
        kLight = 4,
        kVisualEffectObject = 5,
    };
    // Answers of the bone and locator lookups besides an index.
    static constexpr std::int32_t kNameMissing = -1;
    static constexpr std::int32_t kSkeletonLoading = -2;
    // The frame of the object itself rather than one of its bones.
    static constexpr std::int32_t kOwnFrame = -1;

    static constexpr std::uint32_t kFlagVisible = 0x1;
    static constexpr std::uint32_t kFlagGatherLights = 0x800;
    // Invisible until shown; the other bits belong to the kinds.
    static constexpr std::uint32_t kInitialFlags = 0xE01E;
    static constexpr std::int32_t kDefaultRenderLayer = 4;
    static constexpr std::int32_t kBackgroundLayer = -1;

    // Called by the kinds' Update, UpdateTransform and Render; the value is
    // passed back by that operation.
    using Callback = std::int32_t (*)(SceneObject* object, void* userData);

    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual std::int32_t Update() = 0;
    virtual std::int32_t UpdateTransform() = 0;
    virtual std::int32_t Render() = 0;
    // The world matrix of a bone or locator, of the object's frame for
    // kOwnFrame, from the local matrix and the parent chain.
    virtual Matrix4& ComputeWorldMatrix(Matrix4& out, std::int32_t boneIndex) = 0;
    virtual std::int32_t GetType() const = 0;
    virtual std::int32_t GetLocatorCount() const { return 0; }
    virtual const char* GetLocatorName(std::int32_t index) const;
    virtual std::int32_t FindBoneByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const;
    virtual std::int32_t FindBone(const String& name) const;
    virtual std::int32_t FindLocatorByHash(std::uint32_t hashLow, std::uint32_t hashHigh) const;
    virtual std::int32_t FindLocator(const String& name) const;
    virtual bool IsBoneValid(std::int32_t index) const;
    virtual Matrix4& GetBoneWorldMatrix(Matrix4& out, std::int32_t index);
    virtual Matrix4& GetBoneMatrix(Matrix4& out, std::int32_t index);
    // The ray parameter t of the first hit (at origin + t x direction), -1
    // for none; updateFirst brings the object and its parents up to date.
    virtual float Intersect(const Vector4& origin, const Vector4& direction, bool updateFirst) = 0;
    // After a model reload: kinds rebind to the new data.
    virtual void OnResourceReloaded() {}

    SceneObject* GetParent() const { return parent; }
    // The target of an attachment that waits for a skeleton, or null.
    SceneObject* GetPendingTarget() const { return pendingTarget; }
    // Bit 0x1 set here and on every parent.
    bool IsVisible() const;
    // Attaches to parent (null detaches), dropping any pending attachment.
    // False, and the object left unattached, when parent is the object
    // itself or hangs below it: the chain would never end.
    bool SetAttachment(SceneObject* parent, std::int32_t parentBone, std::int32_t ownBone);
    // Attaches to the target's bone by name, with the object's own bone
    // aligned to it; a name the skeleton lacks means the frame itself.
    // While either skeleton is loading the attachment waits for
    // ResolveAttachment. -1, the object left unattached, for a null target
    // or one that would close a cycle; else 0.
    std::int32_t AttachToBone(SceneObject* target, const char* targetBoneName, const char* ownBoneName);
    std::int32_t AttachToLocator(SceneObject* target, const char* targetLocatorName, const char* ownLocatorName);
    // Completes a waiting attachment once neither skeleton is loading; true
    // unless it still has to wait.
    bool ResolveAttachment();
    // Under the scene lock: the parents from the top, then this object, each
    // updated and transformed.
    void UpdateChain();
    // Whether this object or one of its parents waits for an attachment.
    bool HasPendingAncestor() const;
    // The local matrix on the parent's bone, or alone without a parent.
    Matrix4& ComputeFrameMatrix(Matrix4& out) const;

    // Makes sure the scene lock exists; one already made is kept.
    static void InitRegistryLock();

    String attachTargetName;
    String attachOwnName;
    bool pendingIsLocator = false;
    Matrix4 localMatrix;
    Matrix4 worldMatrix;
    std::uint32_t flags = kInitialFlags;
    // ORed into the flags of every draw record the object's parts submit.
    std::uint32_t extraDrawFlags = 0;
    std::int32_t parentBone = kOwnFrame;
    std::int32_t ownBone = kOwnFrame;
    std::int32_t renderLayer = kDefaultRenderLayer;
    Callback updateCallback = nullptr;
    void* updateUserData = nullptr;
    Callback transformCallback = nullptr;
    void* transformUserData = nullptr;
    Callback renderCallback = nullptr;
    void* renderUserData = nullptr;

protected:
    std::int32_t CallUpdateCallback() { return updateCallback ? updateCallback(this, updateUserData) : 0; }
    std::int32_t CallTransformCallback()
    {
        return transformCallback ? transformCallback(this, transformUserData) : 0;
    }
    std::int32_t CallRenderCallback() { return renderCallback ? renderCallback(this, renderUserData) : 0; }

private:
    friend class SceneRegistry;
    using Lookup = std::int32_t (SceneObject::*)(const String&) const;

    std::int32_t Attach(SceneObject* target, const char* targetName, const char* ownName, bool locators);
    // True when target is this object or hangs below it.
    bool WouldCloseCycle(const SceneObject* target) const;
    void ClearAttachment();
    // Joins the dependants of target, which this object hangs or waits on.
    void LinkTo(SceneObject& target);
    // Leaves the dependants of the object this one hangs or waits on.
    void Unlink();
    // Forgets every link to an object that is being destroyed.
    void ForgetObject(const SceneObject* dying);

    SceneObject* pendingTarget = nullptr;
    SceneObject* parent = nullptr;
    // The objects whose parent or pending target this is, a list linked
    // through their own previous and next fields.
    SceneObject* firstDependant_ = nullptr;
    SceneObject* previousDependant_ = nullptr;
    SceneObject* nextDependant_ = nullptr;
    // Where the registry keeps this object.
    std::size_t registrySlot_ = 0;
};
