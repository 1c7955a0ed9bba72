#pragma once

#include "core/RefCounted.h"
#include "core/String.h"

#include <cstdint>
#include <memory>
#include <vector>

class DataElement;
class DataElementReader;
class DataNode;

// One key of a blend shape's weight track: a frame of the owner's animation
// and the weight there.
struct BlendShapeKey
{
    std::int32_t frame = 0;
    float value = 0.0f;
};
static_assert(sizeof(BlendShapeKey) == 8, "a stored key is 8 bytes");

// The offset one target adds to one vertex position; the fourth value is
// stored but never read.
struct BlendShapeDelta
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float unused = 0.0f;
};
static_assert(sizeof(BlendShapeDelta) == 16, "a stored offset is 16 bytes");

// Offsets for the positions of the vertices firstVertex to lastVertex - 1.
// Once read, the range never reaches past the offsets held.
class BlendShapeTarget
{
public:
    // From a pulled "Target" element: the reader is made on its start and,
    // on return, stands on the first node after it.
    void Read(DataElementReader& target);
    // The same from a "Target" element of a document tree.
    void ReadElement(const DataElement& target);
    void Write(DataNode& parent) const;

    // Adds the offsets times weight to the positions of the vertices, stride
    // bytes apart; nothing for a weight below 1e-4 in magnitude.
    void Apply(void* vertices, std::uint32_t stride, float weight) const;
    // Shortens the range to the first vertexCount vertices; false when no
    // vertex of the range is left.
    bool ClampToVertices(std::uint32_t vertexCount);

    std::int32_t index = -1;
    std::uint32_t firstVertex = 0;
    std::uint32_t lastVertex = 0;
    std::vector<BlendShapeDelta> deltas;

private:
    // A range longer than the offsets read is cut to them; an inverted one
    // moves nothing.
    void ClampToDeltas();
};

// A named morph of a blend-shape mesh: targets that a weight picks from,
// and a weight track over the owner's animation frames.
class BlendShape : public RefCounted
{
public:
    // Targets are applied with magnitudes above this only.
    static constexpr float kLeastWeight = 1e-4f;

    // From a pulled "BlendShape" entry: the reader is made on its start and,
    // on return, stands on the first node after it.
    void Read(DataElementReader& shape);
    // The same from an entry of a document tree.
    void ReadElement(const DataElement& shape);
    void Write(DataNode& parent) const;

    // The weight track at a frame time: the first value before the first
    // key, the last one after the last key, interpolated in between; 0
    // without keys.
    float Evaluate(float time) const;
    // Adds the targets at a weight: its whole part picks the target (in the
    // held order, the last one for any larger weight), its fraction is that
    // target's weight. A single target takes the whole weight, a negative
    // weight goes to the first target. A weight that is not finite does
    // nothing.
    void Apply(void* vertices, std::uint32_t stride, float weight) const;
    // Drops targets that start past the vertices and cuts the others to them.
    void ClampToVertices(std::uint32_t vertexCount);

    const String& GetName() const { return name_; }
    std::uint64_t GetNameId() const { return nameId_; }
    // The document's keys followed by one copy of the last key.
    const std::vector<BlendShapeKey>& GetKeys() const { return keys_; }
    const std::vector<std::unique_ptr<BlendShapeTarget>>& GetTargets() const { return targets_; }

private:
    void SetName(const char* name);
    // Largest index first, compared unsigned; equal indices keep their
    // order.
    void OrderTargets();
    // Ends a track read with at least one key by a copy of its last key.
    void CloseKeys();

    String name_;
    std::uint64_t nameId_ = 0;
    std::vector<BlendShapeKey> keys_;
    std::vector<std::unique_ptr<BlendShapeTarget>> targets_;
};
