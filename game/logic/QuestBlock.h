#pragma once

#include "game/logic/Quest.h"

#include <cstdint>
#include <memory>
#include <vector>

class LogicStreamReader;
class LogicStreamWriter;

// The quest block of the logic's save stream: a count, then per quest its
// ID, objective count and objectives, x, z, status and the new byte.
namespace QuestBlock
{
    // ID, objective count, x, z, status and the new byte.
    constexpr std::uint32_t kQuestRecordMinimumBytes = 21;
    constexpr std::uint32_t kObjectiveBytes = 4;

    void Write(LogicStreamWriter& writer, const std::vector<std::unique_ptr<Quest>>& quests);
    // The block's quests; objectives below 1 or repeated are dropped, and a
    // repeated quest ID keeps the first quest. The reader fails for a block
    // that is not whole or holds a status that is none.
    std::vector<std::unique_ptr<Quest>> Read(LogicStreamReader& reader);
} // namespace QuestBlock
