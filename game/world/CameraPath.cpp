/*
 * Keeps timed placements in a fixed-size ring and blends two neighbours to answer for a moment in
 * the past. Build has to come before Record, which otherwise does nothing; Sample then walks from
 * the head towards older nodes, adding up spans until they pass the lag.
 */
#include "game/world/CameraPath.h"

#include "game/world/Transform.h"

#include "core/VectorMath.h"

namespace
{
Vector4 BlendNodes(const Vector4& newer, const Vector4& older, float t)
{
    return Vector4Sum(Vector4Scaled(newer, t), Vector4Scaled(older, 1.0f - t));
}

Vector4 NodeAxis(Vector4 axis)
{
    axis.w = 0.0f;
    return Normalize3(axis);
}
} // namespace

void CameraPath::Build()
{
    nodes_.assign(kNodeCount, Node{});
    head_ = 0;
}

void CameraPath::Clear()
{
    nodes_.clear();
    head_ = 0;
}

void CameraPath::Record(const Transform& transform, float span)
{
    if (nodes_.empty())
        return;
    // Moving the head first lands it on the oldest node, which is then overwritten.
    head_ = (head_ + 1) % nodes_.size();
    Node& node = nodes_[head_];
    node.position = transform.position;
    node.forward = NodeAxis(transform.forward);
    node.up = NodeAxis(transform.up);
    node.span = span;
}

CameraPath::Placement CameraPath::Sample(float lag) const
{
    if (nodes_.empty())
        return {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};
    std::size_t index = head_;
    float sum = 0.0f;
    // The oldest node has no older one to blend toward: the walk stops
    // there rather than wrapping onto the newest.
    for (std::size_t walked = 0; walked + 1 < nodes_.size(); ++walked)
    {
        const Node& newer = nodes_[index];
        sum += newer.span;
        const Node& older = nodes_[Older(index)];
        if (sum > lag)
        {
            // With a first span of 1 and a lag of 0.36, t is 0.64, the newer node's share. For a
            // lag of zero or more, a zero span never gets here, since it leaves the sum unchanged.
            const float t = (sum - lag) / newer.span;
            return {BlendNodes(newer.position, older.position, t), Normalize3(BlendNodes(newer.forward, older.forward, t)),
                    Normalize3(BlendNodes(newer.up, older.up, t))};
        }
        index = Older(index);
    }
    const Node& oldest = nodes_[index];
    return {oldest.position, oldest.forward, oldest.up};
}

void CameraPath::Shift(const Vector4& offset)
{
    for (Node& node : nodes_)
        node.position = Vector4Sum(node.position, offset);
}

const CameraPath::Node& CameraPath::GetNode(std::size_t age) const
{
    // The path must be built. Reducing age first keeps the unsigned subtraction from wrapping:
    // head 2 and age 5 of 513 give node 510.
    return nodes_[(head_ + nodes_.size() - age % nodes_.size()) % nodes_.size()];
}
