#pragma once

#include "script/blocks/Block.h"

// Performs an engine command once per frame. The one command, "Sleep",
// suspends the calling thread for the milliseconds on its Integer pin, at
// most one second, so that a graph cannot freeze the frame for long.
class Block_EngineCommand : public Block
{
public:
    static constexpr std::int32_t kSleep = 0;
    static constexpr std::uint32_t kMaxSleepMilliseconds = 1000;

    void Reset() override;
    void Execute() override;
    std::unique_ptr<Block> Clone() const override;
    const char* KindName() const override { return "EngineCommand"; }
    std::size_t DescribeProperties(std::string& sheet, std::int32_t flag) override;
    void WriteFields(DataWriter& writer) const override;

    // "Sleep" replaces the pins with its one Integer pin; another command
    // is only stored.
    void SetOption(std::int32_t option) override;
    std::int32_t GetOption() const override { return m_opType; }
    const char* OptionName(std::int32_t option) const override;
    std::int32_t OptionCount() const override { return 1; }

    // The sleep of an Integer value: its low 32 bits as unsigned
    // milliseconds, capped.
    static std::uint32_t SleepMillisecondsOf(std::int64_t value);

    static bool RegisterScriptType();

private:
    std::int32_t m_opType = -1;
};
