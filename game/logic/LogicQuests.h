#pragma once

#include "game/logic/Quest.h"

#include <cstdint>
#include <memory>
#include <vector>

// The player's quests as the mission logic reaches them: its actions add
// quests and objectives and set their status, and a saved logic stream
// carries them. The game's quest journal is the one and puts itself in
// place when it is made; the journal lives above the logic.
class LogicQuests
{
public:
    // The quests in place, or null: a saved stream then carries none.
    static LogicQuests* Get();
    static void Set(LogicQuests* quests);

    virtual Quest* FindQuest(std::int32_t id) const = 0;
    // Nothing when a quest has the ID already; objective 0 adds none.
    virtual void AddQuest(std::int32_t id, std::int32_t objective, float x, float z) = 0;
    // Nothing for no quest.
    virtual void AddObjective(Quest* quest, std::int32_t objective) = 0;
    // Nothing for an unknown quest or a value that is no status.
    virtual void SetStatus(std::int32_t id, std::int32_t status) = 0;
    virtual const std::vector<std::unique_ptr<Quest>>& GetQuests() const = 0;
    // The quests as given, not re-sorted, in place of the journal's.
    virtual void Replace(std::vector<std::unique_ptr<Quest>> quests) = 0;

protected:
    ~LogicQuests() = default;
};
