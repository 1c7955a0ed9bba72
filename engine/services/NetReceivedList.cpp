/*
 * Stores received messages as owned copies and keeps the byte total in step with the deque.
 */
#include "services/NetReceivedList.h"

#include "core/MemoryManager.h"

#include <cstring>

NetReceivedList::~NetReceivedList()
{
    Clear();
}

const NetMessage* NetReceivedList::Append(const void* data, std::int32_t length, std::uint32_t maxCount,
                                          std::uint32_t maxBytes)
{
    // Also guarantees that the loop below ends: an emptied list has room for whatever passes here.
    if (length < 0 || maxCount == 0 || static_cast<std::uint32_t>(length) > maxBytes)
    {
        ++dropped_;
        return nullptr;
    }
    // Taken before old copies are dropped, so a failed allocation costs only the new message.
    void* copy = MemoryManager::Alloc(static_cast<std::size_t>(length));
    if (copy == nullptr)
    {
        ++dropped_;
        return nullptr;
    }
    if (length > 0)
        std::memcpy(copy, data, static_cast<std::size_t>(length));

    // With maxBytes 1000 and copies of 600 and 300 held, a message of 500 drops the 600, leaving
    // 300 + 500 = 800.
    while (Count() >= maxCount || bytes_ + static_cast<std::uint32_t>(length) > maxBytes)
    {
        RemoveOldest();
        ++dropped_;
    }
    NetMessage stored;
    stored.length = length;
    stored.data = copy;
    stored.flags = NetMessage::kOwnedCopy;
    messages_.push_back(stored);
    bytes_ += static_cast<std::uint32_t>(length);
    // Adding to the end of a deque moves no element, so this pointer holds until its own message
    // is removed.
    return &messages_.back();
}

const NetMessage* NetReceivedList::At(std::uint32_t index) const
{
    return index < messages_.size() ? &messages_[index] : nullptr;
}

bool NetReceivedList::RemoveOldest()
{
    if (messages_.empty())
        return false;
    const NetMessage& oldest = messages_.front();
    bytes_ -= static_cast<std::uint32_t>(oldest.length);
    oldest.Release();
    messages_.pop_front();
    return true;
}

void NetReceivedList::Clear()
{
    while (RemoveOldest())
    {
    }
}
