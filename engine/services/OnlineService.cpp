/*
 * Holds the process's one service, a LocalOnlineService; after DestroyInstance the next Instance
 * call makes another.
 */
#include "services/OnlineService.h"

#include "services/LocalOnlineService.h"

namespace
{
    OnlineService* instance = nullptr;
}

OnlineService* OnlineService::Instance()
{
    if (instance == nullptr)
        instance = new LocalOnlineService;
    return instance;
}

void OnlineService::DestroyInstance()
{
    delete instance;
    instance = nullptr;
}
