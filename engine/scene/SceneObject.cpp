/*
 * Keeps track of which scene object hangs on which, and of attachments that wait for a skeleton to
 * load. An object has one target at most, held in either parent or pendingTarget, and sits in that
 * target's list of dependants; Attach decides between the two, and ResolveAttachment later turns a
 * waiting link into a real one. Changes start with ClearAttachment, so an old link is gone before
 * a new one is made. The scene lock is taken again in nested calls, such as Attach calling
 * SetAttachment, so it has to be re-entrant.
 */
#include "scene/SceneObject.h"

#include "core/VectorMath.h"
#include "scene/SceneRegistry.h"


SceneObject::SceneObject() : localMatrix(IdentityMatrix()), worldMatrix(IdentityMatrix())
{
    const SceneLockGuard guard;
    SceneRegistry::Instance().Append(*this);
}

SceneObject::~SceneObject()
{
    const SceneLockGuard guard;
    SceneRegistry::Instance().Remove(*this);
    Unlink();
    // Each call unlinks the current head, which moves firstDependant_ on until the list is empty.
    // This ends only because each object in the list has this one as its parent or pending target.
    while (firstDependant_ != nullptr)
        firstDependant_->ForgetObject(this);
}

// Overwrites the object's own links, so it must have left its former list first. The caller sets
// parent or pendingTarget to the same target; Unlink finds the list through them.
void SceneObject::LinkTo(SceneObject& target)
{
    previousDependant_ = nullptr;
    nextDependant_ = target.firstDependant_;
    if (nextDependant_ != nullptr)
        nextDependant_->previousDependant_ = this;
    target.firstDependant_ = this;
}

// Must run before parent and pendingTarget are cleared, and the caller clears them afterwards. A
// second call with the pointer still set would take the head branch and empty the target's whole
// list.
void SceneObject::Unlink()
{
    SceneObject* target = parent != nullptr ? parent : pendingTarget;
    if (target == nullptr)
        return;
    if (previousDependant_ != nullptr)
        previousDependant_->nextDependant_ = nextDependant_;
    else
        target->firstDependant_ = nextDependant_;
    if (nextDependant_ != nullptr)
        nextDependant_->previousDependant_ = previousDependant_;
    previousDependant_ = nullptr;
    nextDependant_ = nullptr;
}

void SceneObject::ForgetObject(const SceneObject* dying)
{
    if (parent == dying)
    {
        Unlink();
        // The bone indices stay: they say where the object hung.
        parent = nullptr;
        // Without a parent the local matrix alone would place the object, so it is hidden rather
        // than shown at the wrong spot.
        flags &= ~kFlagVisible;
    }
    if (pendingTarget == dying)
    {
        Unlink();
        attachTargetName = String();
        attachOwnName = String();
        pendingTarget = nullptr;
        flags &= ~kFlagVisible;
    }
}

const char* SceneObject::GetLocatorName(std::int32_t) const
{
    return "";
}

std::int32_t SceneObject::FindBoneByHash(std::uint32_t, std::uint32_t) const
{
    return kNameMissing;
}

// kNameMissing has the same value as kOwnFrame, -1, so Attach can pass a failed lookup on as the
// object's own frame. It also differs from kSkeletonLoading, so a kind without bones causes no
// waiting.
std::int32_t SceneObject::FindBone(const String&) const
{
    return kNameMissing;
}

std::int32_t SceneObject::FindLocatorByHash(std::uint32_t, std::uint32_t) const
{
    return kNameMissing;
}

std::int32_t SceneObject::FindLocator(const String&) const
{
    return kNameMissing;
}

bool SceneObject::IsBoneValid(std::int32_t) const
{
    return false;
}

Matrix4& SceneObject::GetBoneWorldMatrix(Matrix4& out, std::int32_t)
{
    out = worldMatrix;
    return out;
}

Matrix4& SceneObject::GetBoneMatrix(Matrix4& out, std::int32_t)
{
    out = IdentityMatrix();
    return out;
}

bool SceneObject::IsVisible() const
{
    for (const SceneObject* object = this; object != nullptr; object = object->parent)
        if ((object->flags & kFlagVisible) == 0)
            return false;
    return true;
}

// Follows parents only, so two objects may wait on each other. Attach tests again when a waiting
// link is resolved: once A hangs on B, resolving B's wait on A is refused. Loops that climb the
// parent chain need this to end.
bool SceneObject::WouldCloseCycle(const SceneObject* target) const
{
    for (const SceneObject* object = target; object != nullptr; object = object->parent)
        if (object == this)
            return true;
    return false;
}

void SceneObject::ClearAttachment()
{
    Unlink();
    attachTargetName = String();
    attachOwnName = String();
    pendingTarget = nullptr;
    pendingIsLocator = false;
    parent = nullptr;
    parentBone = kOwnFrame;
    ownBone = kOwnFrame;
}

bool SceneObject::SetAttachment(SceneObject* newParent, std::int32_t newParentBone, std::int32_t newOwnBone)
{
    const SceneLockGuard guard;
    // Cleared before the test, so a refusal leaves the object detached too, and a null parent
    // keeps the kOwnFrame bones set here.
    ClearAttachment();
    if (WouldCloseCycle(newParent))
        return false;
    parent = newParent;
    if (parent != nullptr)
    {
        LinkTo(*parent);
        parentBone = newParentBone;
        ownBone = newOwnBone;
    }
    return true;
}

std::int32_t SceneObject::AttachToBone(SceneObject* target, const char* targetBoneName, const char* ownBoneName)
{
    return Attach(target, targetBoneName, ownBoneName, false);
}

std::int32_t SceneObject::AttachToLocator(SceneObject* target, const char* targetLocatorName,
                                          const char* ownLocatorName)
{
    return Attach(target, targetLocatorName, ownLocatorName, true);
}

std::int32_t SceneObject::Attach(SceneObject* target, const char* targetName, const char* ownName, bool locators)
{
    const SceneLockGuard guard;
    if (target == nullptr || WouldCloseCycle(target))
    {
        ClearAttachment();
        return -1;
    }
    // Copied before ClearAttachment empties the stored names, which the given pointers may point
    // into.
    const String targetText(targetName != nullptr ? targetName : "");
    const String ownText(ownName != nullptr ? ownName : "");
    // Calls through these member pointers are still virtual, so each object's own override
    // answers.
    const Lookup lookup = locators ? &SceneObject::FindLocator : &SceneObject::FindBone;
    const std::int32_t onTarget = (target->*lookup)(targetText);
    const std::int32_t onSelf = (this->*lookup)(ownText);
    if (onTarget != kSkeletonLoading && onSelf != kSkeletonLoading)
    {
        SetAttachment(target, onTarget, onSelf);
        return 0;
    }
    ClearAttachment();
    attachTargetName = targetText;
    attachOwnName = ownText;
    pendingTarget = target;
    LinkTo(*target);
    pendingIsLocator = locators;
    return 0;
}

// True means that nothing is waiting any more, not that the object is attached: Attach may still
// refuse a link that would close a cycle.
bool SceneObject::ResolveAttachment()
{
    if (pendingTarget == nullptr)
        return true;
    const Lookup lookup = pendingIsLocator ? &SceneObject::FindLocator : &SceneObject::FindBone;
    if ((pendingTarget->*lookup)(attachTargetName) == kSkeletonLoading ||
        (this->*lookup)(attachOwnName) == kSkeletonLoading)
        return false;
    // Attaching empties the stored names.
    const String targetName = attachTargetName;
    const String ownName = attachOwnName;
    Attach(pendingTarget, targetName.CStr(), ownName.CStr(), pendingIsLocator);
    return true;
}

// Recursing first brings the topmost parent up to date before its children read from it.
// Visibility isn't tested, so hidden objects are updated as well.
void SceneObject::UpdateChain()
{
    const SceneLockGuard guard;
    if (parent != nullptr)
        parent->UpdateChain();
    Update();
    UpdateTransform();
}

// A waiting object has no parent, so the walk ends at it; only the top of a chain can be the one
// that waits.
bool SceneObject::HasPendingAncestor() const
{
    for (const SceneObject* object = this; object != nullptr; object = object->parent)
        if (object->pendingTarget != nullptr)
            return true;
    return false;
}

Matrix4& SceneObject::ComputeFrameMatrix(Matrix4& out) const
{
    if (parent == nullptr)
    {
        out = localMatrix;
        return out;
    }
    Matrix4 parentMatrix;
    // Asks the parent to compute its matrix instead of reading its stored worldMatrix. The
    // object's ownBone is not applied here.
    out = MultiplyMatrices(localMatrix, parent->ComputeWorldMatrix(parentMatrix, parentBone));
    return out;
}
