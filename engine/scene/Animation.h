#pragma once

#include "core/String.h"
#include "dal/DAL_ShedulerJob.h"
#include "scene/AnimationNode.h"
#include "scene/CachedResource.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class DataElement;
class DataNode;
class DataReader;
class SkeletonInstance;

// A skeletal animation read from an animation document: a tree of nodes,
// one per bone or locator, with their key tracks, over the frames
// FirstFrame..LastFrame. Shared by name through the AnimationManager and
// loaded on the device's loader thread or at once; everything that reads
// the nodes waits for the load first.
class Animation : public CachedResource, public DAL_ShedulerJob
{
public:
    // What the errors call an animation's file.
    static constexpr const char* kFileKind = "Animation";

    enum Flags : std::uint32_t
    {
        kRootPivotResolved = 0x1,
        kHasKeys = 0x2,
    };

    // fileName is the file that is read; id keys the animation's cache entry.
    Animation(const char* fileName, std::uint64_t id);

    // The last release hands the animation to the manager, which keeps it
    // for a while; without a manager it is destroyed.
    std::int32_t Release() override;

    // Reads the file unless the animation has loaded.
    void Load();
    // Reads the document the reader stands before (null: no document) and
    // marks the animation loaded. A document without a node gives the single
    // node "$none$".
    void LoadFrom(DataReader* reader);
    // The same from the "Root" element of a document tree (null: none).
    void LoadFromElement(const DataElement* root);
    // Drops the nodes and reads the file again on the calling thread.
    // Skeletons built earlier keep their bones.
    void Reload();
    // Hurries a pending load and waits for it; returns at once when loaded.
    void WaitLoaded();
    // The loader's work.
    void Execute(std::uint32_t argument) override;

    // The root for a null or empty name, else the node of that name.
    AnimationNode* FindNode(const char* name);
    AnimationNode* FindNodeByHash(std::uint64_t nameId);
    // The frame a time samples: first + |fmod(t, frame count)| when any node
    // has keys, else 0. A range whose last frame lies before its first is
    // the first frame alone.
    float WrapTime(float time) const;

    // A new skeleton of one bone per node, after waiting for the load.
    std::unique_ptr<SkeletonInstance> CreateSkeletonInstance();

    // Each node's matrix at the wrapped time becomes the local matrix of the
    // bone of the same name.
    void ApplyToSkeleton(float time, std::uint32_t flags, SkeletonInstance& skeleton);
    // Each node's transform at the wrapped time, times weight, is added to
    // the sums of the bone of the same name.
    void BlendIntoSkeleton(float time, float weight, std::uint32_t flags, SkeletonInstance& skeleton);
    // As BlendIntoSkeleton with each bone's weight scaled by its entry in
    // weights; bones without an entry, or whose weight is 1e-4 or less in
    // magnitude, are left alone.
    void BlendIntoSkeletonMasked(float time, std::map<std::uint64_t, float> weights, float weight,
                                 std::uint32_t flags, SkeletonInstance& skeleton);
    // Appends a "Root" element of the parent's form with the node tree.
    void Write(DataNode& parent);

    const String& GetName() const { return name_; }
    std::uint64_t GetId() const { return id_; }
    // After the load: every node once, by ascending name identifier.
    const std::vector<AnimationNode*>& GetNodes() const { return nodes_; }
    AnimationNode* GetRoot() const { return root_; }
    std::uint32_t GetFirstFrame() const { return firstFrame_; }
    std::uint32_t GetLastFrame() const { return lastFrame_; }
    std::uint32_t GetFlags() const { return flags_; }
    // "NodesCount" while reading; the number of nodes once loaded.
    std::int32_t GetNodesCount() const { return nodesCount_; }

protected:
    ~Animation() override;

private:
    friend class AnimationManager;
    friend class AnimationNode;

    // A new node in the animation's storage, listed after those read so far.
    AnimationNode& AddNode(AnimationNode* parent);
    void MarkHasKeys() { flags_ |= kHasKeys; }
    void MarkPivotResolved() { flags_ |= kRootPivotResolved; }
    // The search of FindNodeByHash, without waiting for the load.
    AnimationNode* SearchNodes(std::uint64_t nameId) const;
    void ReadDocument(DataReader& reader);
    // The "$none$" node when nothing was read, the sort and the pivot.
    void FinishLoad();
    void SortNodes();
    void ClearNodes();
    // Calls visit(node, bone) for each node whose name a bone has.
    template <typename Visit>
    void ForEachMatchedBone(SkeletonInstance& skeleton, Visit visit);

    String name_;
    std::uint64_t id_;
    std::vector<AnimationNode*> nodes_;
    AnimationNode* root_ = nullptr;
    std::uint32_t firstFrame_ = 0;
    std::uint32_t lastFrame_ = 0;
    std::uint32_t flags_ = 0;
    // Grows with the nodes a document really holds; nodes never move.
    std::deque<AnimationNode> nodeBlock_;
    std::int32_t nodesCount_ = 0;
};
