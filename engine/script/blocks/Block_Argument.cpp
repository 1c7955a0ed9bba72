/*
 * Adds a parameter index to the kind choice that BlockKindChoice keeps in m_opType. Both are -1
 * until set, and the inherited fields are written before the index.
 */
#include "script/blocks/Block_Argument.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

void Block_Argument::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Argument));
    SetName("Block_Argument");
    m_opType = -1;
    SetVirtual(true);
    m_argIndex = -1;
}

std::unique_ptr<Block> Block_Argument::Clone() const
{
    return std::make_unique<Block_Argument>(*this);
}

std::size_t Block_Argument::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    sheet += KindChoiceEntry("Type:", "Set type");
    // The entry carries the address of this block's own m_argIndex, so the sheet text is tied to
    // this object and its lifetime.
    sheet += "[General{0|2|Argument index:|NUMERIC|" + AddressText(&m_argIndex) + "|-1|100|1|0}]";
    return sheet.size();
}

void Block_Argument::WriteFields(DataWriter& writer) const
{
    BlockKindChoice::WriteFields(writer);
    writer.WriteI32("m_argIndex", m_argIndex);
}

bool Block_Argument::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Argument>("Argument");
}
