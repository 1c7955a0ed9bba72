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
// Before each node goes, prepare(node, stepsAhead) is called for each of the
// next kTeardownLookAhead nodes, stepsAhead being how many nodes go before
// it (1 for the next), so each node is prepared at every distance as its
// turn nears. A tree far larger than the caches otherwise waits on memory
// for every node it frees; prepare can ask for what the node owns ahead, one
// level of pointers a step.
constexpr int kTeardownLookAhead = 4;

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
        const std::size_t waiting = pending.size();
        for (int stepsAhead = 1; stepsAhead <= kTeardownLookAhead && static_cast<std::size_t>(stepsAhead) <= waiting;
             ++stepsAhead)
            prepare(static_cast<const Node&>(*pending[waiting - static_cast<std::size_t>(stepsAhead)]), stepsAhead);
    }
}

template <typename Node, typename ChildrenOf>
void DestroyFlat(std::vector<std::unique_ptr<Node>> pending, ChildrenOf childrenOf)
{
    DestroyFlat(std::move(pending), childrenOf, [](const Node&, int) {});
}
