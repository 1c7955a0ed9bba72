#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Destroys the nodes of a tree that own their children in vectors, without
// recursion: each node's children are taken out before it goes, so that no
// destructor has children of its own left to destroy. Trees may be deeper
// than the call stack. childrenOf(node) gives the node's child vector.
//
// Before each node goes, prepare(node, stepsAhead) is called for nodes
// further down the line, stepsAhead 1 to kTeardownLookAhead steps of
// kTeardownStepNodes nodes each, so each node is prepared at every step as
// its turn nears. A tree far larger than the caches otherwise waits on
// memory for every node it frees; prepare can ask for what the node owns
// ahead, one level of pointers a step. A step spans two nodes: freeing one
// takes less time than a load from memory.
constexpr int kTeardownLookAhead = 4;
constexpr std::size_t kTeardownStepNodes = 2;

template <typename Node, typename ChildrenOf, typename Prepare>
void DestroyFlat(std::vector<std::unique_ptr<Node>> pending, ChildrenOf childrenOf, Prepare prepare)
{
    while (!pending.empty())
    {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        std::vector<std::unique_ptr<Node>>& children = childrenOf(*node);
        for (auto& child : children)
            pending.push_back(std::move(child));
        children.clear();
        for (int stepsAhead = 1; stepsAhead <= kTeardownLookAhead; ++stepsAhead)
        {
            const std::size_t nodesAhead = kTeardownStepNodes * static_cast<std::size_t>(stepsAhead);
            if (nodesAhead > pending.size())
                break;
            prepare(static_cast<const Node&>(*pending[pending.size() - nodesAhead]), stepsAhead);
        }
    }
}

template <typename Node, typename ChildrenOf>
void DestroyFlat(std::vector<std::unique_ptr<Node>> pending, ChildrenOf childrenOf)
{
    DestroyFlat(std::move(pending), childrenOf, [](const Node&, int) {});
}
