/*
 * Forwards the holder's creation and deletion to the shared ProcessInstance template.
 */
#include "app/ModuleHolder.h"

#include "app/ProcessInstance.h"

ModuleHolder* ModuleHolder::Instance()
{
    return ProcessInstance<ModuleHolder>::Get();
}

void ModuleHolder::DeleteInstance()
{
    ProcessInstance<ModuleHolder>::Delete();
}
