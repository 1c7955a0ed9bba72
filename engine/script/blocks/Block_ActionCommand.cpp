/*
 * Adds an operation number, m_opType, to an action block. It is -1 until one is chosen, and both
 * the property sheet and the written fields carry it. SetOption sets the operation here, so the
 * action object's value type is changed through SetActionType instead.
 */
#include "script/blocks/Block_ActionCommand.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

void Block_ActionCommand::Reset()
{
    Block_Action::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::ActionCommand));
    // Block_Action::Reset has just registered the object as "Block_Action"; this call renames the
    // object along with the block.
    SetName("Block_ActionCommand");
    m_opType = -1;
    SetVirtual(true);
}

void Block_ActionCommand::Execute()
{
    // Unlike Block_Action::Execute, this runs even when the registry refused the action object.
    if (ChangedThisFrame())
        Block::Execute();
}

std::unique_ptr<Block> Block_ActionCommand::Clone() const
{
    return std::make_unique<Block_ActionCommand>(*this);
}

std::size_t Block_ActionCommand::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block_Action::DescribeProperties(sheet, flag);
    sheet += "[ActionCommand{0|0|Operation:|VIRTUAL|" + AddressText(&m_opType) + "|" + AddressText(this) + "|Set op|4";
    for (std::int32_t option = 0; option < OptionCount(); ++option)
        sheet += std::string("|") + OptionName(option);
    sheet += "}]";
    return sheet.size();
}

void Block_ActionCommand::WriteFields(DataWriter& writer) const
{
    Block_Action::WriteFields(writer);
    writer.WriteI32("m_opType", m_opType);
}

const char* Block_ActionCommand::OptionName(std::int32_t option) const
{
    switch (option)
    {
    case 0: return "Set";
    case 1: return "Capture";
    default: return "";
    }
}

bool Block_ActionCommand::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_ActionCommand>("ActionCommand");
}
