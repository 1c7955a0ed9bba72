/*
 * Loads a tree of keyed nodes from a file or an element tree and plays it onto skeletons. Both
 * ways of reading fill in the frame range and a root node, then meet in FinishLoad, which puts the
 * node list into its final order before the load counts as done. That order, by name identifier,
 * carries the rest: lookups search it by halves, and playback walks it side by side with a
 * skeleton's sorted bones. Playback first turns a time into a frame, then leaves sampling to each
 * matched node.
 */
#include "scene/Animation.h"

#include "core/BinaryDataCodec.h"
#include "core/BinaryDataElement.h"
#include "core/DataElementReader.h"
#include "core/HashId.h"
#include "core/MemoryStream.h"
#include "core/XmlDataCodec.h"
#include "core/XmlDataElement.h"
#include "scene/AnimationManager.h"
#include "scene/SkeletonBone.h"
#include "scene/SkeletonInstance.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Masked blend weights at or below this magnitude leave a bone alone.
constexpr float kAnimationLeastMaskedWeight = 1e-4f;

// XML and binary elements are separate classes, so the caller picks the template argument from the
// parent's flavour.
template <typename Element>
DataElement* AppendAnimationRoot(DataNode& parent)
{
    auto* root = new Element("Root");
    parent.AppendChild(root);
    return root;
}
} // namespace

Animation::Animation(const char* fileName, std::uint64_t id) : name_(fileName), id_(id)
{
}

// Leaving the cache comes first, so that no request can find an animation under destruction. The
// wait then keeps the nodes in place until a load still under way has finished writing them.
Animation::~Animation()
{
    if (AnimationManager* manager = ExistingAnimationManager())
        manager->Remove(this);
    WaitLoaded();
    ClearNodes();
}

std::int32_t Animation::Release()
{
    // The manager may keep an animation that has no references left, so a result of 0 does not
    // mean that the object is gone.
    if (AnimationManager* manager = ExistingAnimationManager())
        return manager->ReleaseReference(this);
    const std::int32_t left = DecrementRef();
    if (left == 0)
        delete this;
    return left;
}

void Animation::Execute(std::uint32_t)
{
    Load();
}

void Animation::WaitLoaded()
{
    if (IsLoaded())
        return;
    RaisePriority();
    WaitUntilDone();
}

void Animation::Load()
{
    if (IsLoaded())
        return;
    // Either document form: the file says which. A file that does not read
    // whole gives the still pose, never part of the motion.
    const std::unique_ptr<MemoryStream> bytes = DocumentFile::Read(GetResourceManager(), name_, kFileKind, PT_UNKNOWN);
    if (!bytes)
    {
        // Going through LoadFrom even without a file still marks the load done, which lets waiting
        // threads go on.
        LoadFrom(nullptr);
        return;
    }
    // Whatever is not detected as the binary form goes to the XML codec. The reader gets only a
    // plain pointer to the bytes, which outlive it because they are declared first.
    std::unique_ptr<DataCodec> codec;
    if (ResourceManager::DetectDataFormat(bytes->GetData(), bytes->Size()) == PT_BML)
        codec = std::make_unique<BinaryDataCodec>();
    else
        codec = std::make_unique<XmlDataCodec>();
    DataReader reader(bytes.get(), std::move(codec));
    LoadFrom(&reader);
}

void Animation::LoadFrom(DataReader* reader)
{
    if (reader != nullptr)
        ReadDocument(*reader);
    FinishLoad();
}

void Animation::LoadFromElement(const DataElement* root)
{
    if (root != nullptr)
    {
        // A missing attribute leaves its field alone, which is 0 in a new or reloaded animation.
        if (const DataAttribute* first = root->FindAttribute("FirstFrame"))
            firstFrame_ = first->GetU32();
        if (const DataAttribute* last = root->FindAttribute("LastFrame"))
            lastFrame_ = last->GetU32();
        if (const DataAttribute* count = root->FindAttribute("NodesCount"))
            nodesCount_ = count->GetI32();
        DataNode* node = root->FindChild("Node");
        if (node != nullptr && node->AsElement() != nullptr)
        {
            root_ = &AddNode(nullptr);
            root_->ReadElement(node->AsElement());
        }
    }
    FinishLoad();
}

void Animation::FinishLoad()
{
    if (root_ == nullptr)
    {
        ClearNodes();
        root_ = &AddNode(nullptr);
        root_->ReadElement(nullptr);
    }
    nodesCount_ = static_cast<std::int32_t>(nodes_.size());
    // The pivot is found by binary search, so the sort has to come before it. Marking the load
    // done comes last, because other threads take the nodes as ready from then on.
    SortNodes();
    root_->ResolvePivot();
    MarkLoaded();
}

// Goes through the document once. Attributes count only at depth 1, on the outermost element, and
// the first "Node" at depth 2 becomes the root; later ones are passed over because root_ is then
// set.
void Animation::ReadDocument(DataReader& reader)
{
    bool more = reader.Next() && reader.GetName() != nullptr;
    while (more)
    {
        const std::uint32_t type = reader.GetNodeType();
        const String& name = reader.GetName()->GetName();
        if (type == DataPullNode::kAttribute && reader.GetDepth() == 1)
        {
            const DataValue& value = *reader.GetValue();
            if (DataNameIs(name, "FirstFrame"))
                firstFrame_ = value.GetU32();
            else if (DataNameIs(name, "LastFrame"))
                lastFrame_ = value.GetU32();
            else if (DataNameIs(name, "NodesCount"))
                nodesCount_ = value.GetI32();
        }
        else if (type == DataPullNode::kElement && reader.GetDepth() == 2 && root_ == nullptr &&
                 DataNameIs(name, "Node"))
        {
            DataElementReader element(reader);
            root_ = &AddNode(nullptr);
            root_->Read(element);
            // Reading the node has already moved the shared reader past its subtree, so the loop
            // goes on from where it stands. Another Next here would lose a node.
            more = element.HasNode();
            continue;
        }
        more = reader.Next();
    }
}

// Being stable, the sort leaves nodes of the same name in document order, so SearchNodes returns
// the one read first.
void Animation::SortNodes()
{
    std::stable_sort(nodes_.begin(), nodes_.end(), [](const AnimationNode* a, const AnimationNode* b) {
        return a->GetNameId() < b->GetNameId();
    });
}

// root_ must go back to null with the nodes: ReadDocument takes a "Node" only while it is null,
// and FinishLoad tells an empty document by it.
void Animation::ClearNodes()
{
    nodes_.clear();
    nodeBlock_.clear();
    root_ = nullptr;
}

// A deque does not move its elements when it grows at the end, so the pointers in nodes_, root_
// and the child lists hold while more nodes are read. Sorting moves only pointers.
AnimationNode& Animation::AddNode(AnimationNode* parent)
{
    AnimationNode& node = nodeBlock_.emplace_back(*this, parent);
    nodes_.push_back(&node);
    return node;
}

void Animation::Reload()
{
    WaitLoaded();
    ClearNodes();
    // The flags have to be cleared because reading only sets bits: an old kHasKeys would outlast a
    // file that no longer has keys. Load returns early on a loaded animation, hence MarkUnloaded
    // before it.
    firstFrame_ = 0;
    lastFrame_ = 0;
    flags_ = 0;
    nodesCount_ = 0;
    MarkUnloaded();
    Load();
}

AnimationNode* Animation::FindNode(const char* name)
{
    WaitLoaded();
    if (name == nullptr || name[0] == '\0')
        return root_;
    return SearchNodes(HashIdString(name));
}

AnimationNode* Animation::FindNodeByHash(std::uint64_t nameId)
{
    WaitLoaded();
    return SearchNodes(nameId);
}

AnimationNode* Animation::SearchNodes(std::uint64_t nameId) const
{
    const auto found = std::lower_bound(nodes_.begin(), nodes_.end(), nameId,
                                        [](const AnimationNode* node, std::uint64_t id) {
                                            return node->GetNameId() < id;
                                        });
    return found != nodes_.end() && (*found)->GetNameId() == nameId ? *found : nullptr;
}

float Animation::WrapTime(float time) const
{
    if ((flags_ & kHasKeys) == 0)
        return 0.0f;
    if (lastFrame_ < firstFrame_)
        return static_cast<float>(firstFrame_);
    // Both end frames count: frames 10 to 19 make 10, so time 23 leaves 3 and gives frame 13. Time
    // -3 gives 13 as well, since the sign of the remainder is dropped.
    const double frames = static_cast<double>(lastFrame_) - firstFrame_ + 1.0;
    return static_cast<float>(firstFrame_ + std::fabs(std::fmod(static_cast<double>(time), frames)));
}

std::unique_ptr<SkeletonInstance> Animation::CreateSkeletonInstance()
{
    WaitLoaded();
    return std::make_unique<SkeletonInstance>(*this);
}

// Merges two lists that must both ascend by identifier, moving on whichever is behind. Nodes 3, 5,
// 9 against bones 5, 9, 12 visit 5 and 9. A match moves both on, so of two nodes with one name
// only the first reaches a single bone.
template <typename Visit>
void Animation::ForEachMatchedBone(SkeletonInstance& skeleton, Visit visit)
{
    WaitLoaded();
    const std::vector<SkeletonBone*>& bones = skeleton.GetSortedBones();
    auto node = nodes_.begin();
    auto bone = bones.begin();
    while (node != nodes_.end() && bone != bones.end())
    {
        const std::uint64_t nodeId = (*node)->GetNameId();
        const std::uint64_t boneId = (*bone)->GetNameId();
        if (nodeId == boneId)
            visit(**node++, **bone++);
        else if (nodeId < boneId)
            ++node;
        else
            ++bone;
    }
}

void Animation::ApplyToSkeleton(float time, std::uint32_t flags, SkeletonInstance& skeleton)
{
    const float wrapped = WrapTime(time);
    ForEachMatchedBone(skeleton, [&](const AnimationNode& node, SkeletonBone& bone) {
        node.SampleMatrix(wrapped, flags, bone);
    });
}

void Animation::BlendIntoSkeleton(float time, float weight, std::uint32_t flags, SkeletonInstance& skeleton)
{
    const float wrapped = WrapTime(time);
    ForEachMatchedBone(skeleton, [&](const AnimationNode& node, SkeletonBone& bone) {
        node.BlendInto(wrapped, flags, weight, bone);
    });
}

void Animation::BlendIntoSkeletonMasked(float time, std::map<std::uint64_t, float> weights, float weight,
                                        std::uint32_t flags, SkeletonInstance& skeleton)
{
    const float wrapped = WrapTime(time);
    ForEachMatchedBone(skeleton, [&](const AnimationNode& node, SkeletonBone& bone) {
        const auto found = weights.find(bone.GetNameId());
        if (found == weights.end())
            return;
        // An entry of 0.5 under a weight of 0.5 blends at 0.25. The test uses the magnitude, so
        // negative weights blend too.
        const float boneWeight = found->second * weight;
        if (std::fabs(boneWeight) > kAnimationLeastMaskedWeight)
            node.BlendInto(wrapped, flags, boneWeight, bone);
    });
}

void Animation::Write(DataNode& parent)
{
    WaitLoaded();
    DataElement* root = parent.GetFlavour() == DataFlavour::kXml ? AppendAnimationRoot<XmlDataElement>(parent)
                                                                   : AppendAnimationRoot<BinaryDataElement>(parent);
    root->AddU32("FirstFrame", firstFrame_);
    root->AddU32("LastFrame", lastFrame_);
    root->AddU32("NodesCount", static_cast<std::uint32_t>(nodes_.size()));
    // The root writes its subtree by way of the child lists, so the sorted order of nodes_ does
    // not show in the document.
    root_->Write(*root);
}
