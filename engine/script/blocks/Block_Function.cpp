/*
 * Lets a block name one of the script manager's units by index and shows the choice in its
 * property sheet. The index lives in m_opType, is offered through DescribeProperties and is saved
 * by WriteFields; the names and the count are read from the manager on each call.
 */
#include "script/blocks/Block_Function.h"

#include "core/DataWriter.h"
#include "script/ScriptManager.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"

void Block_Function::Reset()
{
    Block::Reset();
    SetTypeGuid(BlockKindGuid(BlockKind::Function));
    SetName("Block_Function");
    SetVirtual(true);
}

std::unique_ptr<Block> Block_Function::Clone() const
{
    return std::make_unique<Block_Function>(*this);
}

std::size_t Block_Function::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    const std::int32_t count = OptionCount();
    if (count <= 0)
        return sheet.size();
    sheet += "[General{0|1|Functions:|VIRTUAL|" + AddressText(&m_opType) + "|" + AddressText(this) + "|Set function|4";
    // A unit without a function still adds an empty entry, so an entry's position stays equal to
    // its unit index.
    for (std::int32_t unit = 0; unit < count; ++unit)
        sheet += std::string("|") + OptionName(unit);
    sheet += "}]";
    return sheet.size();
}

void Block_Function::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteI32("m_opType", m_opType);
}

const char* Block_Function::OptionName(std::int32_t option) const
{
    const ScriptManager* manager = ExistingScriptManager();
    // The negative test must precede the cast: the initial m_opType of -1 would otherwise become a
    // huge index.
    if (!manager || option < 0)
        return "";
    const ScriptUnit* unit = manager->GetUnitAt(static_cast<std::size_t>(option));
    if (!unit || !unit->GetFunction())
        return "";
    const char* declaration = unit->GetFunction()->GetDeclaration();
    return declaration ? declaration : "";
}

std::int32_t Block_Function::OptionCount() const
{
    const ScriptManager* manager = ExistingScriptManager();
    return manager ? static_cast<std::int32_t>(manager->GetUnitCount()) : 0;
}

bool Block_Function::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Function>("Function");
}
