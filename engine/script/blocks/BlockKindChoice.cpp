/*
 * Backs blocks whose option is a block kind: it names, counts and saves the option, offers it on
 * the property sheet, and runs the base block.
 */
#include "script/blocks/BlockKindChoice.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockCatalog.h"
#include "script/blocks/BlockKind.h"

const char* BlockKindChoice::OptionName(std::int32_t option) const
{
    return GetBlockCatalog()->KindName(option);
}

std::int32_t BlockKindChoice::OptionCount() const
{
    return kBlockKindCount;
}

void BlockKindChoice::WriteFields(DataWriter& writer) const
{
    Block::WriteFields(writer);
    writer.WriteI32("m_opType", m_opType);
}

void BlockKindChoice::ExecuteBase()
{
    if (!ChangedThisFrame())
        return;
    // GetBase can answer this block itself, which must not be executed again from here.
    if (Block* base = GetBase(); base != this)
        base->Execute();
}

std::string BlockKindChoice::KindChoiceEntry(const char* label, const char* command)
{
    std::string entry = std::string("[General{0|1|") + label + "|VIRTUAL|" + AddressText(&m_opType) + "|" +
                        AddressText(this) + "|" + command + "|3";
    // Names go in index order, so a name's position in the list equals the option value it stands
    // for.
    for (std::int32_t kind = 0; kind < kBlockKindCount; ++kind)
        entry += std::string("|") + OptionName(kind);
    return entry + "}]";
}
