/*
 * Converts nodes to the binary logic stream and back. Write emits version 1001 only, which has no
 * room for groups, node positions or expansion flags; Parse also accepts lower versions and reads
 * those extras for version 1000 alone. With the save flag, Write takes timers, storages and quests
 * from their shared instances, whereas Parse puts everything into the caller's struct, to be
 * applied once the whole stream has proved readable. No field is tagged, so both sides must agree
 * on order and width.
 */
#include "game/logic/LogicStreamFormat.h"

#include "game/logic/LogicQuests.h"
#include "game/logic/LogicStreamReader.h"
#include "game/logic/LogicStreamWriter.h"
#include "game/logic/QuestBlock.h"

namespace
{
// The fewest bytes a node record can take: an empty name, type, ID, state,
// doNotDelete and the two command counts.
constexpr std::uint32_t kLogicNodeMinimumBytes = 28;
// The layout version's node exp byte and position.
constexpr std::uint32_t kLogicNodeLayoutBytes = 9;
// Four bytes each for type and time, then eight for each integer and float pair. The figure has to
// follow LogicCommand::kParamCount, since ReadCount uses it to judge whether the commands can fit.
constexpr std::uint32_t kLogicCommandBytes = 72;
// Four floats and an empty name.
constexpr std::uint32_t kLogicGroupMinimumBytes = 20;

void WriteLogicCommands(LogicStreamWriter& writer, const std::vector<LogicCommand>& commands)
{
    writer.WriteInt32(static_cast<std::int32_t>(commands.size()));
    for (const LogicCommand& command : commands)
    {
        writer.WriteInt32(command.type);
        writer.WriteFloat(command.time);
        for (int i = 0; i < LogicCommand::kParamCount; ++i)
        {
            writer.WriteInt32(command.param_int[i]);
            writer.WriteFloat(command.param_float[i]);
        }
    }
}

std::vector<LogicCommand> ReadLogicCommands(LogicStreamReader& reader, bool layout)
{
    // The layout version stores one more byte per command, its exp flag, so each record is counted
    // as 73 bytes there. A failed count is 0 and gives an empty list.
    std::vector<LogicCommand> commands(reader.ReadCount(kLogicCommandBytes + (layout ? 1 : 0)));
    for (LogicCommand& command : commands)
    {
        command.type = reader.ReadInt32();
        if (layout)
            command.exp = reader.ReadByte();
        command.time = reader.ReadFloat();
        for (int i = 0; i < LogicCommand::kParamCount; ++i)
        {
            command.param_int[i] = reader.ReadInt32();
            command.param_float[i] = reader.ReadFloat();
        }
    }
    return commands;
}

std::unique_ptr<LogicNode> ReadLogicNode(LogicStreamReader& reader, bool layout, std::int32_t idOffset)
{
    // Without the layout fields the node stays at the origin and collapsed.
    auto node = std::make_unique<LogicNode>(0.0f, 0.0f);
    node->SetName(reader.ReadText());
    node->type = reader.ReadInt32();
    node->ID = LogicCommand::ShiftId(reader.ReadInt32(), idOffset);
    node->state = reader.ReadInt32();
    if (layout)
    {
        node->exp = reader.ReadByte();
        node->x = reader.ReadFloat();
        node->y = reader.ReadFloat();
    }
    node->doNotDelete = reader.ReadInt32();
    node->conditions = ReadLogicCommands(reader, layout);
    node->actions = ReadLogicCommands(reader, layout);
    // Links between nodes are stored as IDs in the first parameter of some actions. They have to
    // move by the same offset as the node IDs, or a merged file's actions would name nodes of the
    // graph it is merged into. Other actions keep their first parameter, as it is no node ID.
    if (idOffset > 0)
        for (LogicCommand& action : node->actions)
            if (action.NamesNode())
                action.param_int[0] = LogicCommand::ShiftId(action.param_int[0], idOffset);
    return node;
}

std::unique_ptr<LogicGroup> ReadLogicGroup(LogicStreamReader& reader)
{
    // The starting corners do not matter: all four are overwritten below, with 0 if a read fails.
    auto group = std::make_unique<LogicGroup>(-0.1f, -0.1f, 0.1f, 0.0f);
    group->x1 = reader.ReadFloat();
    group->y1 = reader.ReadFloat();
    group->x2 = reader.ReadFloat();
    group->y2 = reader.ReadFloat();
    group->SetName(reader.ReadText());
    return group;
}
} // namespace

void LogicStreamFormat::Write(Stream& stream, const std::vector<std::unique_ptr<LogicNode>>& nodes, bool saveFlag)
{
    LogicStreamWriter writer(stream);
    writer.WriteUInt32(kMagic);
    writer.WriteUInt32(kVersion);
    writer.WriteInt32(static_cast<std::int32_t>(nodes.size()));
    for (const std::unique_ptr<LogicNode>& node : nodes)
    {
        // An empty name would read back as none, so both are written alike.
        const std::optional<String>& name = node->GetNameText();
        writer.WriteText(name && !name->IsEmpty() ? *name : String(NamedObject::kNoName));
        writer.WriteInt32(node->type);
        writer.WriteInt32(node->ID);
        writer.WriteInt32(node->state);
        writer.WriteInt32(node->doNotDelete);
        WriteLogicCommands(writer, node->conditions);
        WriteLogicCommands(writer, node->actions);
    }
    if (saveFlag)
    {
        // The stream does not record whether these blocks follow, so it has to be parsed with the
        // same flag it was written with. Their order is fixed by Parse.
        LogicTimers::Instance().WriteBlock(writer);
        LogicStorages::Instance().WriteBlock(writer);
        // Without the game's quests the block is there, and empty.
        if (const LogicQuests* quests = LogicQuests::Get())
            QuestBlock::Write(writer, quests->GetQuests());
        else
            QuestBlock::Write(writer, {});
    }
}

// On failure the struct may already hold some of the nodes or groups, so the caller has to discard
// it and not use what is there.
bool LogicStreamFormat::Parse(Stream& stream, bool saveFlag, std::int32_t idOffset, ParsedLogicStream& parsed)
{
    LogicStreamReader reader(stream);
    const std::uint32_t magic = reader.ReadUInt32();
    const std::uint32_t version = reader.ReadUInt32();
    if (!reader.IsOk() || magic != kMagic || version > kVersion)
        return false;
    // Only this exact version has the extra fields; versions below 1000 are read in the same form
    // as 1001.
    const bool layout = version == kLayoutVersion;

    // Each node is counted at its smallest size, 28 bytes or 37 with layout. A count of 10 without
    // layout thus needs at least 280 bytes left, though larger nodes can still run out later,
    // which is why the loop checks the reader again.
    const std::uint32_t nodeCount = reader.ReadCount(kLogicNodeMinimumBytes + (layout ? kLogicNodeLayoutBytes : 0));
    for (std::uint32_t i = 0; i < nodeCount && reader.IsOk(); ++i)
        parsed.nodes.push_back(ReadLogicNode(reader, layout, idOffset));
    if (layout)
    {
        const std::uint32_t groupCount = reader.ReadCount(kLogicGroupMinimumBytes);
        for (std::uint32_t i = 0; i < groupCount && reader.IsOk(); ++i)
            parsed.groups.push_back(ReadLogicGroup(reader));
    }
    if (saveFlag)
    {
        parsed.timers = LogicTimers::ReadBlock(reader);
        parsed.storages = LogicStorages::ReadBlock(reader);
        parsed.quests = QuestBlock::Read(reader);
    }
    // One check at the end is enough for the blocks above, because a failed reader stays failed
    // and returns zeros and empty counts.
    return reader.IsOk();
}
