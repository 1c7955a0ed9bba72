/*
 * The callback can still read the data, which is freed only afterwards.
 */
#include "services/NetMessage.h"

#include "core/MemoryManager.h"

void NetMessage::Release() const
{
    if (release != nullptr)
        release(*this);
    if ((flags & kOwnedCopy) != 0)
        MemoryManager::Free(data);
}
