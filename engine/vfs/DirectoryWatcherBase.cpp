/*
 * Passes one record to the handlers in turn on the caller's thread, walking the list itself, so a
 * handler must not add or remove its entries.
 */
#include "vfs/DirectoryWatcherBase.h"

void DirectoryWatcherBase::DispatchChange(const ChangeRecord& record) const
{
    for (const ChangeHandlerEntry& entry : changeHandlers)
    {
        if (entry.function)
            entry.function(entry.userData, &record);
    }
}

void DirectoryWatcherBase::DispatchRename(const RenameRecord& record) const
{
    for (const RenameHandlerEntry& entry : renameHandlers)
    {
        if (entry.function)
            entry.function(entry.userData, &record);
    }
}
