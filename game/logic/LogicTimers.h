#pragma once

#include <cstdint>
#include <vector>

class LogicStreamReader;
class LogicStreamWriter;
class Stream;

// One numbered mission timer.
struct LogicTimer
{
    std::int32_t id = 0;
    float value = 0.0f;
    // The value it was created with, for Reset.
    float startValue = 0.0f;
    bool countsUp = false;
    bool paused = false;
};

// The mission's timers, which the game advances every frame up or down
// without limit. Look-ups take the first timer with the ID.
class LogicTimers
{
public:
    // The timer block's bytes per timer.
    static constexpr std::uint32_t kRecordBytes = 14;

    static LogicTimers& Instance();

    // Nothing when a timer with that ID exists.
    void Add(std::int32_t id, float value, bool countsUp);
    // Every timer with that ID.
    void Set(std::int32_t id, float value);
    void AddTo(std::int32_t id, float delta);
    void Reset(std::int32_t id);
    void Pause(std::int32_t id);
    void Resume(std::int32_t id);
    // 0 when there is no such timer.
    float GetValue(std::int32_t id) const;
    void Update(float seconds);
    void Clear() { timers_.clear(); }

    const std::vector<LogicTimer>& GetTimers() const { return timers_; }
    void Replace(std::vector<LogicTimer> timers) { timers_ = std::move(timers); }

    void Write(Stream& stream) const;
    // Replaces the timers with the block's; false, with the timers as they
    // were, when the block is cut short.
    bool Read(Stream& stream);
    void WriteBlock(LogicStreamWriter& writer) const;
    // The block's timers, in stream order; check the reader afterwards.
    static std::vector<LogicTimer> ReadBlock(LogicStreamReader& reader);

private:
    LogicTimer* Find(std::int32_t id);

    std::vector<LogicTimer> timers_;
};
