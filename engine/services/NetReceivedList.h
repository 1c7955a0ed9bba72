#pragma once

#include "services/NetMessage.h"

#include <cstdint>
#include <deque>

// Copies of the messages a peer received, oldest first. It is bounded in
// count and bytes so that a remote peer cannot grow it without limit: the
// oldest copies make room for new ones, and every message lost either way is
// counted.
class NetReceivedList
{
public:
    NetReceivedList() = default;
    ~NetReceivedList();
    NetReceivedList(const NetReceivedList&) = delete;
    NetReceivedList& operator=(const NetReceivedList&) = delete;

    // The stored copy, or null when the message is larger than maxBytes or
    // no memory is left (the message then counts as dropped).
    const NetMessage* Append(const void* data, std::int32_t length, std::uint32_t maxCount, std::uint32_t maxBytes);

    std::uint32_t Count() const { return static_cast<std::uint32_t>(messages_.size()); }
    std::uint64_t Bytes() const { return bytes_; }
    std::uint64_t DroppedCount() const { return dropped_; }
    // Null past the end.
    const NetMessage* At(std::uint32_t index) const;

    // False when the list is empty.
    bool RemoveOldest();
    void Clear();

private:
    std::deque<NetMessage> messages_;
    std::uint64_t bytes_ = 0;
    std::uint64_t dropped_ = 0;
};
