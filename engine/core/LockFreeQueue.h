#pragma once

#include <atomic>
#include <utility>

// First-in first-out queue for any number of producers and exactly one
// consumer, without locks. Producers swap themselves onto the back with one
// exchange and then link the previous node; the consumer frees a node only
// after its successor is linked, so no producer ever touches freed memory.
// An item whose producer is between those two steps is invisible to the
// consumer until it is linked, and so are the items pushed after it.
template <typename T>
class LockFreeQueue
{
public:
    LockFreeQueue() : back_(&stub_), front_(&stub_) {}
    ~LockFreeQueue()
    {
        T discarded;
        while (TryPop(discarded))
        {
        }
        FreeNode(front_);
    }
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // Any thread. False only when no node could be allocated.
    bool Push(T value)
    {
        Node* node = new Node;
        if (node == nullptr)
            return false;
        node->value = std::move(value);
        Node* previous = back_.exchange(node, std::memory_order_acq_rel);
        previous->next.store(node, std::memory_order_release);
        return true;
    }

    // The consumer thread only. The oldest linked value, or false when none.
    bool TryPop(T& out)
    {
        Node* next = front_->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        out = std::move(next->value);
        // The node stays as the new front; what it held goes now.
        next->value = T();
        FreeNode(front_);
        front_ = next;
        return true;
    }

private:
    struct Node
    {
        std::atomic<Node*> next{nullptr};
        T value{};
    };

    void FreeNode(Node* node)
    {
        if (node != &stub_)
            delete node;
    }

    // The first front node: a queue needs no allocation to exist.
    Node stub_;
    alignas(64) std::atomic<Node*> back_;
    alignas(64) Node* front_;
};
