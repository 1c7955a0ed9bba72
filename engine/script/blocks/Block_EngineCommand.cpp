/*
 * Runs its pins and then carries out the chosen command on the calling thread. SetOption lays out
 * the pin that Execute later reads, so the two must agree on its position and kind. The sleep is
 * limited by SleepMillisecondsOf, and a shortened one is reported on stderr.
 */
#include "script/blocks/Block_EngineCommand.h"

#include "core/DataWriter.h"
#include "core/Platform.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/Block_Integer.h"

#include <cstdio>

void Block_EngineCommand::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::EngineCommand));
    SetName("Block_EngineCommand");
    m_opType = -1;
}

void Block_EngineCommand::Execute()
{
    if (!ChangedThisFrame())
        return;
    // Runs before the pin is read, so a duration worked out by connected blocks is current.
    Block::Execute();
    if (m_opType != kSleep)
        return;
    const auto* duration = dynamic_cast<const Block_Integer*>(GetPinBlock(0));
    if (!duration)
        return;
    const std::uint32_t milliseconds = SleepMillisecondsOf(duration->GetValue());
    // A value of 5000 sleeps 1000 ms and prints the message. The comparison uses the same low 32
    // bits as the cap, so 4294967296 counts as 0: no sleep and no message.
    if (const auto asked = static_cast<std::uint32_t>(duration->GetValue()); asked > milliseconds)
        std::fprintf(stderr, "Block [%s] sleeps %u ms in place of %u ms\n", GetName().CStr(), milliseconds, asked);
    if (milliseconds > 0)
        Platform::Sleep(milliseconds);
}

std::unique_ptr<Block> Block_EngineCommand::Clone() const
{
    return std::make_unique<Block_EngineCommand>(*this);
}

std::size_t Block_EngineCommand::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    sheet += "[EngineCommand{0|0|Operation:|VIRTUAL|" + AddressText(&m_opType) + "|" + AddressText(this) + "|Set op|4";
    for (std::int32_t option = 0; option < OptionCount(); ++option)
        sheet += std::string("|") + OptionName(option);
    sheet += "}]";
    return sheet.size();
}

void Block_EngineCommand::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteI32("m_opType", m_opType);
}

void Block_EngineCommand::SetOption(std::int32_t option)
{
    m_opType = option;
    if (option != kSleep)
        return;
    // Old pins go first so the Integer lands at index 0, where Execute looks. Choosing "Sleep"
    // again therefore drops the duration's connection.
    RemoveAllPins();
    AddPin(MakeBlockPin("Integer", BlockKindGuid(BlockKind::Integer), 0));
}

const char* Block_EngineCommand::OptionName(std::int32_t option) const
{
    return option == kSleep ? "Sleep" : "";
}

std::uint32_t Block_EngineCommand::SleepMillisecondsOf(std::int64_t value)
{
    // A negative value wraps to a large one: -1 becomes 4294967295 and is capped at 1000.
    const auto milliseconds = static_cast<std::uint32_t>(value);
    return milliseconds < kMaxSleepMilliseconds ? milliseconds : kMaxSleepMilliseconds;
}

bool Block_EngineCommand::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_EngineCommand>("EngineCommand");
}
