/*
 * Holds one lock for the whole of each list operation, so a removal from another thread waits
 * until a running notification has ended.
 */
#include "core/LockedListenerList.h"

bool LockedListenerList::AddListener(EventListener* listener)
{
    CriticalSectionGuard guard(lock_);
    return ListenerList::AddListener(listener);
}

bool LockedListenerList::RemoveListener(EventListener* listener)
{
    CriticalSectionGuard guard(lock_);
    return ListenerList::RemoveListener(listener);
}

bool LockedListenerList::Notify(void* eventData)
{
    CriticalSectionGuard guard(lock_);
    return ListenerList::Notify(eventData);
}
