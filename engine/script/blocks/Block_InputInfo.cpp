/*
 * Offers an Input pin and a base that is either an Integer or a Text, with the choice kept in
 * m_inputInfoType, shown in the sheet and written with the fields.
 */
#include "script/blocks/Block_InputInfo.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

void Block_InputInfo::Reset()
{
    Block::Reset();
    SetVirtual(true);
    SetTypeGuid(BlockKindGuid(BlockKind::InputInfo));
    SetName("Block_InputInfo");
    m_inputInfoType = -1;
    AddPin(MakeBlockPin("Input", BlockKindGuid(BlockKind::Input), 0));
}

void Block_InputInfo::Execute()
{
    // The base class does the actual run; this override only adds the frame check in front of it.
    if (ChangedThisFrame())
        Block::Execute();
}

std::unique_ptr<Block> Block_InputInfo::Clone() const
{
    return std::make_unique<Block_InputInfo>(*this);
}

std::size_t Block_InputInfo::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    // Integer stands at position 0 and Text at 1, in line with SetInfoType.
    sheet += "[InputInfo{0|0|Type:|VIRTUAL|" + AddressText(&m_inputInfoType) + "|" + AddressText(this) +
             "|Set type|11|Integer|Text}]";
    return sheet.size();
}

void Block_InputInfo::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteI32("m_inputInfoType", m_inputInfoType);
}

void Block_InputInfo::SetInfoType(std::int32_t type)
{
    m_inputInfoType = type;
    // Even -1 makes a Text base here, while SetOption changes the number without touching the
    // base.
    SetBaseByGuid(BlockKindGuid(type == 0 ? BlockKind::Integer : BlockKind::Text));
}

bool Block_InputInfo::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_InputInfo>("InputInfo");
}
