/*
 * Reads, writes and applies morph shapes: offsets for ranges of vertex positions, with a keyed
 * track that turns a frame time into a weight. A shape comes from a pull reader or a document
 * tree, and both paths fit each target's range to its offsets, close the key track and sort the
 * targets. ClampToVertices must then be given the mesh's vertex count before Apply, which walks
 * the ranges as they stand. Evaluate gives a weight; among several targets, Apply picks one by the
 * weight's whole part and scales its offsets by the fraction.
 */
#include "scene/BlendShape.h"

#include "core/AppendChildElement.h"
#include "core/DataAttribute.h"
#include "core/DataElement.h"
#include "core/DataElementInfo.h"
#include "core/DataElementReader.h"
#include "core/HashId.h"
#include "scene/MeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kBlendShapeElement = "BlendShape";
constexpr const char* kBlendShapeName = "Name";
constexpr const char* kBlendShapeTarget = "Target";
constexpr const char* kBlendShapeKeys = "Keys";
constexpr const char* kBlendShapeCount = "Count";
constexpr const char* kBlendTargetIndex = "Index";
constexpr const char* kBlendTargetFirst = "FirstVertex";
constexpr const char* kBlendTargetLast = "LastVertex";
constexpr const char* kBlendTargetData = "BlendData";

// Takes a child's data block into entries, reading it straight into their
// storage. A block that is not a whole number of entries, or is too large,
// is refused and leaves entries empty; a block that arrives short keeps the
// whole entries that arrived.
template <typename Entry>
void ReadBlendShapeEntries(DataElementReader& parent, std::vector<Entry>& entries, bool& inParent)
{
    entries.clear();
    DataElementReader child(parent.GetReader());
    DataElementInfo* start = child.GetReader().GetName();
    // For 16-byte offsets, a block of 48 bytes gives three entries, while one of 40 bytes leaves 8
    // over and is refused.
    const bool whole = start != nullptr && start->hasData && start->dataLength != 0 &&
                       start->dataLength % sizeof(Entry) == 0 && start->dataLength <= PulledMeshData::kMaxBlockBytes;
    if (whole)
    {
        entries.resize(start->dataLength / sizeof(Entry));
        // The destination has to be set before the first Next, while the reader still stands on
        // the child's start. The vector must not grow until reading is done, or the block would go
        // to storage it no longer owns.
        start->buffer = entries.data();
    }
    std::size_t delivered = 0;
    while (child.Next())
    {
        const DataReader& reader = child.GetReader();
        if (whole && reader.GetNodeType() == DataPullNode::kElementData &&
            reader.GetElementData()->data == entries.data())
            delivered = reader.GetElementData()->byteCount;
    }
    // If 40 of 48 bytes arrived, 40 / 16 keeps two offsets and drops the partly filled third.
    entries.resize(std::min(entries.size(), delivered / sizeof(Entry)));
    // Resume leaves the parent on the node after the child, so the caller's loop goes on with
    // inParent and must not call Next, which would pass over that node.
    inParent = parent.Resume(child);
}

// The first count entries of an element's block, or fewer when the block
// holds fewer; none when it is not a whole number of entries.
template <typename Entry>
void CopyBlendShapeEntries(const DataElement& element, std::vector<Entry>& entries)
{
    entries.clear();
    const DataAttribute* count = element.FindAttribute(kBlendShapeCount);
    const std::uint32_t length = element.GetDataLength();
    if (count == nullptr || element.GetData() == nullptr || length % sizeof(Entry) != 0)
        return;
    // Count can lower the number but not raise it: a Count of 5 on a 48-byte block of offsets
    // gives three.
    entries.resize(std::min<std::size_t>(count->GetU32(), length / sizeof(Entry)));
    if (!entries.empty())
        std::memcpy(entries.data(), element.GetData(), entries.size() * sizeof(Entry));
}

void SkipBlendShapeChild(DataElementReader& parent, bool& inParent)
{
    DataElementReader child(parent.GetReader());
    while (child.Next())
    {
    }
    inParent = parent.Resume(child);
}

std::uint32_t BlendTargetU32(const DataElement& element, const char* name, std::uint32_t fallback)
{
    const DataAttribute* attribute = element.FindAttribute(name);
    return attribute != nullptr ? attribute->GetU32() : fallback;
}
} // namespace

// Attributes and data may come in either order, which is why the range is fitted to the offsets
// after the loop, when both are known.
void BlendShapeTarget::Read(DataElementReader& target)
{
    bool dataRead = false;
    bool inTarget = target.Next();
    while (inTarget)
    {
        if (target.OnAttribute())
        {
            const String& name = target.GetName();
            if (DataNameIs(name, kBlendTargetIndex))
                index = static_cast<std::int32_t>(target.GetValue().GetU32());
            else if (DataNameIs(name, kBlendTargetFirst))
                firstVertex = target.GetValue().GetU32();
            else if (DataNameIs(name, kBlendTargetLast))
                lastVertex = target.GetValue().GetU32();
            inTarget = target.Next();
        }
        else if (target.OnChild(kBlendTargetData) && !dataRead)
        {
            // Set before the block is looked at, so the first BlendData counts even when its block
            // is refused.
            dataRead = true;
            ReadBlendShapeEntries(target, deltas, inTarget);
        }
        else if (target.OnChild(kBlendTargetData))
            SkipBlendShapeChild(target, inTarget);
        else
            inTarget = target.Next();
    }
    ClampToDeltas();
}

void BlendShapeTarget::ReadElement(const DataElement& target)
{
    // The fallback becomes -1, the index a new target starts with, so both ways of reading agree
    // on a missing Index.
    index = static_cast<std::int32_t>(BlendTargetU32(target, kBlendTargetIndex, 0xFFFFFFFFu));
    firstVertex = BlendTargetU32(target, kBlendTargetFirst, 0);
    lastVertex = BlendTargetU32(target, kBlendTargetLast, 0);
    if (DataNode* data = target.FindChild(kBlendTargetData); data != nullptr && data->AsElement() != nullptr)
        CopyBlendShapeEntries(*data->AsElement(), deltas);
    ClampToDeltas();
}

void BlendShapeTarget::ClampToDeltas()
{
    // This has to come first: the unsigned subtraction below would wrap to a huge length if
    // lastVertex were the smaller.
    if (lastVertex < firstVertex)
        lastVertex = firstVertex;
    // With firstVertex 10, lastVertex 20 and six offsets, lastVertex becomes 16. The sum cannot
    // overflow, because it stays below the old lastVertex.
    if (lastVertex - firstVertex > deltas.size())
        lastVertex = firstVertex + static_cast<std::uint32_t>(deltas.size());
    // Drops surplus offsets, so that deltas.size() equals lastVertex - firstVertex; Write stores
    // the one as Count and the other as the block's size.
    deltas.resize(lastVertex - firstVertex);
}

bool BlendShapeTarget::ClampToVertices(std::uint32_t vertexCount)
{
    // On a mesh of 12 vertices, a range of 10 to 16 becomes 10 to 12 with two offsets. An empty
    // range that starts inside the mesh passes, so its target keeps its place in the shape's list.
    if (firstVertex >= vertexCount)
        return false;
    lastVertex = std::min(lastVertex, vertexCount);
    deltas.resize(lastVertex - firstVertex);
    return true;
}

void BlendShapeTarget::Write(DataNode& parent) const
{
    DataElement* element = AppendChildElement(parent, kBlendShapeTarget);
    if (element == nullptr)
        return;
    element->AddU32(kBlendTargetIndex, static_cast<std::uint32_t>(index));
    element->AddU32(kBlendTargetFirst, firstVertex);
    element->AddU32(kBlendTargetLast, lastVertex);
    if (DataElement* data = AppendChildElement(*element, kBlendTargetData))
    {
        data->AddU32(kBlendShapeCount, lastVertex - firstVertex);
        data->SetData(deltas.data(), static_cast<std::uint32_t>(deltas.size() * sizeof(BlendShapeDelta)), true);
        data->SetDataType(ValueType::VEC);
    }
}

void BlendShapeTarget::Apply(void* vertices, std::uint32_t stride, float weight) const
{
    // The negated comparison also returns for a weight that is not a number, since that fails the
    // >= test.
    if (!(std::fabs(weight) >= BlendShape::kLeastWeight) || deltas.empty())
        return;
    auto* bytes = static_cast<std::uint8_t*>(vertices);
    for (std::size_t i = 0; i < deltas.size(); ++i)
    {
        // Vertices need not keep their floats aligned.
        std::uint8_t* vertex = bytes + (firstVertex + i) * stride;
        // The position is the first 12 bytes of the vertex. Offsets add to what is there, so a
        // second call moves the vertices again.
        float position[3];
        std::memcpy(position, vertex, sizeof position);
        position[0] += deltas[i].x * weight;
        position[1] += deltas[i].y * weight;
        position[2] += deltas[i].z * weight;
        std::memcpy(vertex, position, sizeof position);
    }
}

void BlendShape::Read(DataElementReader& shape)
{
    SetName("");
    bool inShape = shape.Next();
    while (inShape)
    {
        if (shape.OnAttribute())
        {
            if (DataNameIs(shape.GetName(), kBlendShapeName))
                SetName(shape.GetValue().GetString());
            inShape = shape.Next();
        }
        else if (shape.OnChild(kBlendShapeTarget))
        {
            DataElementReader target(shape.GetReader());
            auto read = std::make_unique<BlendShapeTarget>();
            read->Read(target);
            targets_.push_back(std::move(read));
            inShape = shape.Resume(target);
        }
        else if (shape.OnChild(kBlendShapeKeys))
        {
            // The block replaces the keys of an earlier Keys child, so CloseKeys never adds a
            // second copy to a track already closed.
            ReadBlendShapeEntries(shape, keys_, inShape);
            CloseKeys();
        }
        else
            inShape = shape.Next();
    }
    OrderTargets();
}

void BlendShape::ReadElement(const DataElement& shape)
{
    const DataAttribute* name = shape.FindAttribute(kBlendShapeName);
    SetName(name != nullptr ? name->GetString() : "");
    for (DataNode* child = shape.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        const DataElement* element = child->AsElement();
        if (element == nullptr || !DataNameIs(child->GetName(), kBlendShapeTarget))
            continue;
        auto read = std::make_unique<BlendShapeTarget>();
        read->ReadElement(*element);
        targets_.push_back(std::move(read));
    }
    if (DataNode* keys = shape.FindChild(kBlendShapeKeys); keys != nullptr && keys->AsElement() != nullptr)
    {
        CopyBlendShapeEntries(*keys->AsElement(), keys_);
        CloseKeys();
    }
    OrderTargets();
}

void BlendShape::Write(DataNode& parent) const
{
    DataElement* element = AppendChildElement(parent, kBlendShapeElement);
    if (element == nullptr)
        return;
    element->AddString(kBlendShapeName, name_.CStr());
    for (const std::unique_ptr<BlendShapeTarget>& target : targets_)
        target->Write(*element);
    if (keys_.empty())
        return;
    if (DataElement* keys = AppendChildElement(*element, kBlendShapeKeys))
    {
        // The closing copy is left out because reading adds it again: three keys are held as four
        // entries and written as Count 3 with 24 bytes.
        const auto count = static_cast<std::uint32_t>(keys_.size() - 1);
        keys->AddU32(kBlendShapeCount, count);
        keys->SetData(keys_.data(), count * static_cast<std::uint32_t>(sizeof(BlendShapeKey)), true);
        keys->SetDataType(ValueType::FLT);
    }
}

float BlendShape::Evaluate(float time) const
{
    if (keys_.empty())
        return 0.0f;
    // A time that is not a number reads as the start of the track.
    if (!(time > static_cast<float>(keys_.front().frame)) || keys_.size() < 2)
        return keys_.front().value;
    if (time >= static_cast<float>(keys_.back().frame))
        return keys_.back().value;
    // Between two frames, so the truncation is in range.
    const auto frame = static_cast<std::int32_t>(time);
    // The search ends at size - 2, the last key before the closing copy, so keys_[key + 1] exists
    // for the key found. With frames 0, 10 and 20 and a time of 12.5, low ends at 1 and high at 2;
    // 20 is past 12, so the key at 10 is taken and the result lies 0.25 of the way to the next.
    std::size_t low = 0;
    std::size_t high = keys_.size() - 2;
    while (high - low >= 2)
    {
        const std::size_t middle = low + (high - low) / 2;
        if (keys_[middle].frame < frame)
            low = middle;
        else
            high = middle;
    }
    const std::size_t key = keys_[high].frame <= frame ? high : low;
    const BlendShapeKey& from = keys_[key];
    const BlendShapeKey& to = keys_[key + 1];
    // Keys may share a frame: with frames 0, 10, 10 and 20, a time of 10 finds the first 10, and
    // its span of zero must not be divided by.
    if (from.frame == to.frame)
        return from.value;
    // Subtracted in 64 bits, because two distant frames can differ by more than an int32 holds.
    const auto span = static_cast<float>(std::int64_t{to.frame} - from.frame);
    return from.value + (time - static_cast<float>(from.frame)) / span * (to.value - from.value);
}

void BlendShape::Apply(void* vertices, std::uint32_t stride, float weight) const
{
    if (targets_.empty() || !std::isfinite(weight))
        return;
    if (targets_.size() == 1)
    {
        targets_.front()->Apply(vertices, stride, weight);
        return;
    }
    if (weight < 0.0f)
    {
        targets_.front()->Apply(vertices, stride, weight);
        return;
    }
    // Compared before the conversion, which a larger weight would overflow.
    const float whole = std::trunc(weight);
    const std::size_t last = targets_.size() - 1;
    // With three targets, a weight of 1.25 picks the second at 0.25, and 5.25 picks the last, also
    // at 0.25.
    const std::size_t picked = whole >= static_cast<float>(last) ? last : static_cast<std::size_t>(whole);
    targets_[picked]->Apply(vertices, stride, weight - whole);
}

void BlendShape::ClampToVertices(std::uint32_t vertexCount)
{
    // Targets after a dropped one move down a place, and the whole part of a weight counts the new
    // places.
    std::erase_if(targets_, [vertexCount](const std::unique_ptr<BlendShapeTarget>& target) {
        return !target->ClampToVertices(vertexCount);
    });
}

void BlendShape::SetName(const char* name)
{
    name_ = String(name != nullptr ? name : "");
    nameId_ = HashIdString(name_.CStr());
}

void BlendShape::OrderTargets()
{
    std::stable_sort(targets_.begin(), targets_.end(),
                     [](const std::unique_ptr<BlendShapeTarget>& a, const std::unique_ptr<BlendShapeTarget>& b) {
                         // As unsigned, -1 is the largest value, so indices 2, -1 and 5 end up as
                         // -1, 5, 2, and a target without an index comes first.
                         return static_cast<std::uint32_t>(a->index) > static_cast<std::uint32_t>(b->index);
                     });
}

void BlendShape::CloseKeys()
{
    if (!keys_.empty())
        keys_.push_back(keys_.back());
}
