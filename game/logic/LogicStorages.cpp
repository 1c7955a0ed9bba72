/*
 * Keeps the mission's counters in one shared list and moves them to and from a stream block. Add
 * and FindOrAdd both search by ID before appending, so neither creates a duplicate; Replace and
 * Read take a list as it comes, without that check. WriteBlock and ReadBlock have to keep the same
 * field order.
 */
#include "game/logic/LogicStorages.h"

#include "game/logic/LogicStreamReader.h"
#include "game/logic/LogicStreamWriter.h"

LogicStorages& LogicStorages::Instance()
{
    static LogicStorages storages;
    return storages;
}

void LogicStorages::Add(std::int32_t id, std::int32_t intValue, float floatValue, const char* name)
{
    for (const LogicStorage& storage : storages_)
        if (storage.id == id)
            return;
    LogicStorage storage{floatValue, intValue, std::nullopt, id};
    if (name != nullptr)
        storage.name.emplace(name);
    storages_.push_back(std::move(storage));
}

std::size_t LogicStorages::FindOrAdd(std::int32_t id)
{
    for (std::size_t index = 0; index < storages_.size(); ++index)
        if (storages_[index].id == id)
            return index;
    storages_.push_back(LogicStorage{0.0f, 0, std::nullopt, id});
    // An index stays right when a later append moves the elements in memory; a reference obtained
    // through At would not.
    return storages_.size() - 1;
}

void LogicStorages::Write(Stream& stream) const
{
    LogicStreamWriter writer(stream);
    WriteBlock(writer);
}

bool LogicStorages::Read(Stream& stream)
{
    LogicStreamReader reader(stream);
    std::vector<LogicStorage> storages = ReadBlock(reader);
    if (!reader.IsOk())
        return false;
    // The old list is replaced only after the whole block has been read, which is what leaves it
    // intact on failure.
    storages_ = std::move(storages);
    return true;
}

void LogicStorages::WriteBlock(LogicStreamWriter& writer) const
{
    writer.WriteInt32(static_cast<std::int32_t>(storages_.size()));
    for (const LogicStorage& storage : storages_)
    {
        writer.WriteInt32(storage.id);
        writer.WriteFloat(storage.floatValue);
        writer.WriteInt32(storage.intValue);
        // A missing name still needs its text field, or every field after it would be read from
        // the wrong place.
        writer.WriteText(storage.name ? *storage.name : String());
    }
}

std::vector<LogicStorage> LogicStorages::ReadBlock(LogicStreamReader& reader)
{
    // ID, float, integer and name length take four bytes each, which makes the 16 that the count
    // is checked against.
    std::vector<LogicStorage> storages(reader.ReadCount(kRecordBytes));
    for (LogicStorage& storage : storages)
    {
        storage.id = reader.ReadInt32();
        storage.floatValue = reader.ReadFloat();
        storage.intValue = reader.ReadInt32();
        storage.name = reader.ReadText();
    }
    return storages;
}
