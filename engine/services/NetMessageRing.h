#pragma once

#include "services/NetMessage.h"

#include <cstdint>

// The outgoing queue of a peer: a fixed ring whose slots are one block from
// the engine heap, taken on first use. One slot always stays free.
class NetMessageRing
{
public:
    static constexpr std::uint32_t kSlotCount = 1025;
    static constexpr std::uint32_t kCapacity = kSlotCount - 1;

    NetMessageRing() = default;
    // Frees the slots only: the owner releases the messages still queued.
    ~NetMessageRing();
    NetMessageRing(const NetMessageRing&) = delete;
    NetMessageRing& operator=(const NetMessageRing&) = delete;

    // False when the slots cannot be had.
    bool Reserve();

    std::uint32_t Count() const;
    bool IsEmpty() const { return readIndex_ == writeIndex_; }
    bool IsFull() const { return Count() == kCapacity; }

    // The ring must be reserved and not full.
    void Push(const NetMessage& message);
    // The ring must not be empty.
    NetMessage PopOldest();

private:
    static std::uint32_t Next(std::uint32_t index) { return index + 1 == kSlotCount ? 0 : index + 1; }

    NetMessage* slots_ = nullptr;
    std::uint32_t readIndex_ = 0;
    std::uint32_t writeIndex_ = 0;
};
