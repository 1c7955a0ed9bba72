/*
 * Holds a value by way of its base block, which is either a new block of a chosen value type or a
 * copy of a global's base. ChooseValueType takes the first way, and SetVariable with ReferTo the
 * second. DescribeProperties offers the list that fits m_IsReference, and the position of an entry
 * in that list is the index the matching setter expects. Execute only passes the run on to the
 * base.
 */
#include "script/blocks/Block_Variable.h"

#include "core/DataWriter.h"
#include "script/blocks/BlockGraph.h"
#include "script/blocks/BlockKind.h"
#include "script/blocks/BlockScriptType.h"
#include "script/blocks/BlockVisualNode.h"

#include <array>
#include <utility>
#include <vector>

namespace
{
    // The position is the number kept in m_inputType and written by WriteFields, so reordering the
    // rows changes the type a stored number stands for.
    constexpr std::array<std::pair<const char*, BlockKind>, Block_Variable::kValueTypeCount> kVariableValueTypes = {{
        {"Float", BlockKind::Float},
        {"Integer", BlockKind::Integer},
        {"Vector", BlockKind::Vector},
        {"Matrix", BlockKind::Matrix},
        {"Text", BlockKind::Text},
    }};

    bool IsVariableValueType(std::int32_t index)
    {
        return index >= 0 && index < Block_Variable::kValueTypeCount;
    }

    // The nodes of the globals graph that show a Variable, in graph order:
    // the items the editor lists and picks by index.
    std::vector<BlockVisualNode*> GlobalVariableNodes()
    {
        // The list is built anew on each call and its pointers belong to the graph, so neither an
        // index nor a node should be kept across a change to the globals graph.
        std::vector<BlockVisualNode*> variables;
        const BlockGraph* globals = GlobalsBlockGraph();
        if (!globals)
            return variables;
        for (std::int32_t index = 0; index < globals->NodeCount(); ++index)
        {
            BlockVisualNode* node = globals->NodeAt(index);
            // A node without a block fails the cast and is skipped, so an index in this list can
            // be lower than the node's index in the graph.
            if (dynamic_cast<const Block_Variable*>(node->GetBlock()))
                variables.push_back(node);
        }
        return variables;
    }
}

void Block_Variable::Reset()
{
    SetTypeGuid(BlockKindGuid(BlockKind::Variable));
    SetName("Block_Variable");
    m_inputType = -1;
    SetVirtual(true);
    globalMissing_ = false;
    // Differs from the member's initial value: a block that has been reset is a reference until
    // SetReference(false).
    m_IsReference = true;
}

void Block_Variable::Execute()
{
    if (!ChangedThisFrame())
        return;
    // GetBase gives this block itself when there is no base.
    if (Block* base = GetBase(); base != this)
        base->Execute();
}

std::unique_ptr<Block> Block_Variable::Clone() const
{
    return std::make_unique<Block_Variable>(*this);
}

std::size_t Block_Variable::DescribeProperties(std::string& sheet, std::int32_t flag)
{
    Block::DescribeProperties(sheet, flag);
    const std::string fields = "|VIRTUAL|" + AddressText(&m_inputType) + "|" + AddressText(this);
    if (m_IsReference)
    {
        sheet += "[Variable{0|0|Variable:" + fields + "|Set variable|6";
        // Uses the same list as SetVariable, so the first name shown is index 0 there.
        for (const BlockVisualNode* global : GlobalVariableNodes())
            sheet += std::string("|") + global->GetBlockName();
        sheet += "}]";
        return sheet.size();
    }
    sheet += "[Variable{0|0|Type:" + fields + "|Set type|5";
    for (std::int32_t type = 0; type < kValueTypeCount; ++type)
        sheet += std::string("|") + OptionName(type);
    sheet += "}]";
    return sheet.size();
}

void Block_Variable::WriteFields(DataWriter& writer) const
{
    writer.WriteBool("m_IsReference", m_IsReference);
    Block::WriteFields(writer);
    writer.WriteI32("m_inputType", m_inputType);
}

const char* Block_Variable::OptionName(std::int32_t option) const
{
    return IsVariableValueType(option) ? kVariableValueTypes[static_cast<std::size_t>(option)].first : "";
}

// The option is stored before the check, so an index of 7 is remembered and returns 0 while the
// base stays. Index 2 asks for a new Vector as the base.
std::int32_t Block_Variable::ChooseValueType(std::int32_t index)
{
    SetOption(index);
    if (!IsVariableValueType(index))
        return 0;
    return SetBaseByGuid(BlockKindGuid(kVariableValueTypes[static_cast<std::size_t>(index)].second));
}

std::int32_t Block_Variable::ReferTo(Block* globalVariable)
{
    if (!globalVariable)
        return 0;
    // Clones the value block inside the global, not the Variable around it.
    std::unique_ptr<Block> copy = globalVariable->GetBase()->Clone();
    // The pointer is passed as an lvalue, so a copy that SetBase does not take is destroyed on
    // return.
    return SetBase(copy);
}

void Block_Variable::SetVariable(std::int32_t index)
{
    const std::vector<BlockVisualNode*> globals = GlobalVariableNodes();
    // The negative test must come first, since the cast would turn -1 into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= globals.size())
        return;
    BlockVisualNode* global = globals[static_cast<std::size_t>(index)];
    // A refused copy keeps the old value, and the node keeps naming its global.
    if (ReferTo(global->GetBlock()) != 1)
        return;
    // A block without a visual node still gets the copied value; only the record of its global is
    // left out.
    if (BlockVisualNode* node = GetVisualNode())
        node->RecordGhostParent(global);
}

bool Block_Variable::RegisterScriptType()
{
    return RegisterPlainBlockScriptType<Block_Variable>("Variable");
}
