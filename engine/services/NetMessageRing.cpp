/*
 * Two indices chase each other round a fixed block; equal indices mean empty, which is why one
 * slot stays unused.
 */
#include "services/NetMessageRing.h"

#include "core/MemoryManager.h"

#include <new>

NetMessageRing::~NetMessageRing()
{
    MemoryManager::Free(slots_);
}

bool NetMessageRing::Reserve()
{
    if (slots_ != nullptr)
        return true;
    void* block = MemoryManager::Alloc(sizeof(NetMessage) * kSlotCount);
    if (block == nullptr)
        return false;
    slots_ = new (block) NetMessage[kSlotCount];
    return true;
}

std::uint32_t NetMessageRing::Count() const
{
    // After the write index wraps, the two stretches are added: read 1020 and write 3 give 1025 -
    // 1020 + 3 = 8.
    return writeIndex_ >= readIndex_ ? writeIndex_ - readIndex_ : kSlotCount - readIndex_ + writeIndex_;
}

void NetMessageRing::Push(const NetMessage& message)
{
    slots_[writeIndex_] = message;
    writeIndex_ = Next(writeIndex_);
}

NetMessage NetMessageRing::PopOldest()
{
    const NetMessage oldest = slots_[readIndex_];
    readIndex_ = Next(readIndex_);
    return oldest;
}
