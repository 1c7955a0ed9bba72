/*
 * Keeps the registered quests as a plain pointer, without owning them.
 */
#include "game/logic/LogicQuests.h"

namespace
{
LogicQuests* g_logicQuests = nullptr;
}

LogicQuests* LogicQuests::Get()
{
    return g_logicQuests;
}

void LogicQuests::Set(LogicQuests* quests)
{
    g_logicQuests = quests;
}
