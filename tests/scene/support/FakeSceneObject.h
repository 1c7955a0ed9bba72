/*
 * Stands in for a real scene object so that tests can control attachments, skeleton lookups and
 * lifetime. Update and UpdateTransform do the base class's attachment and matrix work and then run
 * the callbacks, while counters record how often each step ran. Lookups go through one helper, so
 * the loading switch affects bones and locators alike.
 */
#pragma once

#include "core/VectorMath.h"
#include "scene/SceneObject.h"

#include <map>
#include <string>
#include <vector>

// A scene object kind whose bones and locators come from a table, and which
// answers kSkeletonLoading for every name while loading is set. It notes its
// name in deletions when it is destroyed and its updates in updates.
class FakeSceneObject : public SceneObject
{
public:
    explicit FakeSceneObject(std::string objectName = "", std::int32_t kind = kModelObject,
                             std::vector<std::string>* deletionLog = nullptr)
        : name(std::move(objectName)), type(kind), deletions(deletionLog)
    {
    }
    ~FakeSceneObject() override
    {
        // The list is not owned and must outlive the object. With several objects sharing one, it
        // gives their order of destruction.
        if (deletions != nullptr)
            deletions->push_back(name);
    }

    std::int32_t Update() override
    {
        ++updates;
        // Resolved before the callback, so the callback sees the attachment as it stands this
        // frame.
        ResolveAttachment();
        return CallUpdateCallback();
    }
    std::int32_t UpdateTransform() override
    {
        ++transforms;
        worldMatrix = InParentFrame();
        return CallTransformCallback();
    }
    std::int32_t Render() override
    {
        ++renders;
        return CallRenderCallback();
    }
    // The bone index is ignored: whatever is attached to this object gets the same frame for any
    // bone.
    Matrix4& ComputeWorldMatrix(Matrix4& out, std::int32_t) override
    {
        out = InParentFrame();
        return out;
    }
    std::int32_t GetType() const override { return type; }
    std::int32_t FindBone(const String& boneName) const override { return Look(bones, boneName); }
    std::int32_t FindLocator(const String& locatorName) const override { return Look(locators, locatorName); }
    float Intersect(const Vector4&, const Vector4&, bool) override { return -1.0f; }
    void OnResourceReloaded() override { ++reloads; }

    std::string name;
    std::int32_t type;
    std::vector<std::string>* deletions;
    std::map<std::string, std::int32_t> bones;
    std::map<std::string, std::int32_t> locators;
    bool loading = false;
    int updates = 0;
    int transforms = 0;
    int renders = 0;
    int reloads = 0;

private:
    Matrix4 InParentFrame() const
    {
        Matrix4 parentMatrix;
        SceneObject* holder = GetParent();
        // Asks the parent afresh instead of reading its stored worldMatrix, so a chain of fakes is
        // right even if the parents have not run UpdateTransform. For pure translations, a local z
        // of 10 under a parent at z 5 gives 15.
        return holder ? MultiplyMatrices(localMatrix, holder->ComputeWorldMatrix(parentMatrix, parentBone)) : localMatrix;
    }
    std::int32_t Look(const std::map<std::string, std::int32_t>& table, const String& key) const
    {
        // Tested before the table, so even a listed name counts as loading until the flag is
        // cleared.
        if (loading)
            return kSkeletonLoading;
        const auto found = table.find(key.CStr());
        return found != table.end() ? found->second : kNameMissing;
    }
};
