#pragma once

#include "core/Vector4.h"

#include <cstddef>
#include <vector>

class Transform;

// The player's ship's recent placements, newest first, for a camera that
// replays them a little late: a ring whose head is the newest node and
// whose recording overwrites the oldest. A node's span is the time between
// it and the next older node.
class CameraPath
{
public:
    static constexpr std::size_t kNodeCount = 513;

    struct Node
    {
        Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
        Vector4 forward = {1.0f, 0.0f, 0.0f, 0.0f};
        Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
        float span = 1.0f;
    };

    struct Placement
    {
        Vector4 position;
        Vector4 forward;
        Vector4 up;
    };

    // Every node at the origin facing +x with span 1.
    void Build();
    void Clear();
    bool IsBuilt() const { return !nodes_.empty(); }

    // The transform's position and its normalised axes become the head.
    void Record(const Transform& transform, float span);
    // The placement lag seconds before the head. When the recorded spans
    // do not reach that far back, the oldest node's placement.
    Placement Sample(float lag) const;
    // Every node moved by offset.
    void Shift(const Vector4& offset);

    // Age 0 is the head.
    const Node& GetNode(std::size_t age) const;

private:
    std::size_t Older(std::size_t index) const { return (index + nodes_.size() - 1) % nodes_.size(); }

    std::vector<Node> nodes_;
    std::size_t head_ = 0;
};
