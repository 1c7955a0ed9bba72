/*
 * Keeps a list of timers that passing seconds move up or down, and saves and restores it as one
 * block. Add refuses an ID that is in use, but Replace and Read take a list as it comes, so
 * duplicates can occur: Set and AddTo then change each match, while the other look-ups stop at the
 * first. Write and Read wrap WriteBlock and ReadBlock, which must agree on field order.
 */
#include "game/logic/LogicTimers.h"

#include "game/logic/LogicStreamReader.h"
#include "game/logic/LogicStreamWriter.h"

LogicTimers& LogicTimers::Instance()
{
    static LogicTimers timers;
    return timers;
}

LogicTimer* LogicTimers::Find(std::int32_t id)
{
    for (LogicTimer& timer : timers_)
        if (timer.id == id)
            return &timer;
    return nullptr;
}

void LogicTimers::Add(std::int32_t id, float value, bool countsUp)
{
    if (Find(id) == nullptr)
        timers_.push_back(LogicTimer{id, value, value, countsUp, false});
}

void LogicTimers::Set(std::int32_t id, float value)
{
    for (LogicTimer& timer : timers_)
        if (timer.id == id)
            timer.value = value;
}

void LogicTimers::AddTo(std::int32_t id, float delta)
{
    for (LogicTimer& timer : timers_)
        if (timer.id == id)
            timer.value += delta;
}

void LogicTimers::Reset(std::int32_t id)
{
    // The paused flag and the direction stay as they are, so a paused timer is still paused after
    // a reset.
    if (LogicTimer* timer = Find(id))
        timer->value = timer->startValue;
}

void LogicTimers::Pause(std::int32_t id)
{
    if (LogicTimer* timer = Find(id))
        timer->paused = true;
}

void LogicTimers::Resume(std::int32_t id)
{
    if (LogicTimer* timer = Find(id))
        timer->paused = false;
}

float LogicTimers::GetValue(std::int32_t id) const
{
    for (const LogicTimer& timer : timers_)
        if (timer.id == id)
            return timer.value;
    return 0.0f;
}

void LogicTimers::Update(float seconds)
{
    // Nothing stops at zero: a timer at 1 that counts down by 1.5 goes on to -0.5.
    for (LogicTimer& timer : timers_)
        if (!timer.paused)
            timer.value += timer.countsUp ? seconds : -seconds;
}

void LogicTimers::Write(Stream& stream) const
{
    LogicStreamWriter writer(stream);
    WriteBlock(writer);
}

bool LogicTimers::Read(Stream& stream)
{
    LogicStreamReader reader(stream);
    std::vector<LogicTimer> timers = ReadBlock(reader);
    // ReadBlock hands back a list even when the reader failed, so this check has to come before
    // the current timers are replaced.
    if (!reader.IsOk())
        return false;
    timers_ = std::move(timers);
    return true;
}

void LogicTimers::WriteBlock(LogicStreamWriter& writer) const
{
    writer.WriteInt32(static_cast<std::int32_t>(timers_.size()));
    for (const LogicTimer& timer : timers_)
    {
        // Three 4-byte fields and two single bytes make the 14 of kRecordBytes; a new field
        // changes that constant and ReadBlock too.
        writer.WriteInt32(timer.id);
        writer.WriteFloat(timer.value);
        writer.WriteFloat(timer.startValue);
        writer.WriteByte(timer.countsUp ? 1 : 0);
        writer.WriteByte(timer.paused ? 1 : 0);
    }
}

std::vector<LogicTimer> LogicTimers::ReadBlock(LogicStreamReader& reader)
{
    std::vector<LogicTimer> timers(reader.ReadCount(kRecordBytes));
    for (LogicTimer& timer : timers)
    {
        timer.id = reader.ReadInt32();
        timer.value = reader.ReadFloat();
        timer.startValue = reader.ReadFloat();
        timer.countsUp = reader.ReadByte() != 0;
        timer.paused = reader.ReadByte() != 0;
    }
    return timers;
}
