/*
 * Saves a campaign's quests and rebuilds them from the stream. Titles and descriptions are not
 * stored, because the Quest constructor derives both keys from the ID. Read must take the fields
 * in the order Write puts them, and its result counts only if the reader is still sound
 * afterwards.
 */
#include "game/logic/QuestBlock.h"

#include "game/logic/LogicStreamReader.h"
#include "game/logic/LogicStreamWriter.h"

#include <unordered_set>

void QuestBlock::Write(LogicStreamWriter& writer, const std::vector<std::unique_ptr<Quest>>& quests)
{
    writer.WriteInt32(static_cast<std::int32_t>(quests.size()));
    for (const std::unique_ptr<Quest>& quest : quests)
    {
        writer.WriteInt32(quest->ID);
        writer.WriteInt32(static_cast<std::int32_t>(quest->objectives.size()));
        for (std::int32_t objective : quest->objectives)
            writer.WriteInt32(objective);
        writer.WriteFloat(quest->x);
        writer.WriteFloat(quest->z);
        writer.WriteInt32(quest->status);
        writer.WriteByte(quest->isNew ? 1 : 0);
    }
}

std::vector<std::unique_ptr<Quest>> QuestBlock::Read(LogicStreamReader& reader)
{
    std::vector<std::unique_ptr<Quest>> quests;
    std::unordered_set<std::int32_t> ids;
    // Without objectives a record is five 4-byte fields and one byte, the 21 bytes given here.
    const std::uint32_t count = reader.ReadCount(kQuestRecordMinimumBytes);
    for (std::uint32_t i = 0; i < count && reader.IsOk(); ++i)
    {
        const std::int32_t id = reader.ReadInt32();
        std::vector<std::int32_t> objectives(reader.ReadCount(kObjectiveBytes));
        for (std::int32_t& objective : objectives)
            objective = reader.ReadInt32();
        const float x = reader.ReadFloat();
        const float z = reader.ReadFloat();
        const std::int32_t status = reader.ReadInt32();
        const bool isNew = reader.ReadByte() != 0;
        if (!Quest::IsStatus(status))
            reader.Fail();
        // Leaves before the half-read quest is built; quests finished earlier are still returned,
        // so the caller has to ask the reader.
        if (!reader.IsOk())
            break;
        // Tested after the whole record has been read, so that skipping a repeated ID leaves the
        // stream at the start of the next quest.
        if (!ids.insert(id).second)
            continue;
        auto quest = std::make_unique<Quest>(id, x, z);
        // Going through AddObjective applies the same rules as in play: 5, 0, 5, 7 loads as 5, 7.
        for (std::int32_t objective : objectives)
            quest->AddObjective(objective);
        quest->status = status;
        quest->isNew = isNew;
        quests.push_back(std::move(quest));
    }
    return quests;
}
