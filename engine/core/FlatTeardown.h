#pragma once

#include <memory>
#include <utility>
#include <vector>

// Destroys the nodes of a tree that own their children in vectors, without
// recursion: each node's children are taken out before it goes, so that no
// destructor has children of its own left to destroy. Trees may be deeper
// than the call stack. childrenOf(node) gives the node's child vector.
template <typename Node, typename ChildrenOf>
void DestroyFlat(std::vector<std::unique_ptr<Node>> pending, ChildrenOf childrenOf)
{
    while (!pending.empty())
    {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        std::vector<std::unique_ptr<Node>>& children = childrenOf(*node);
        for (auto& child : children)
            pending.push_back(std::move(child));
        children.clear();
    }
}
