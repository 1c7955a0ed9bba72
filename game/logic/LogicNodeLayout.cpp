/*
 * Turns a node into a list of text lines, from which its height and the line under a point follow.
 * The constructor builds the list once, while GetBox and LineAt read the node's position and size
 * each time. A moved node therefore needs no new layout, but one whose commands, expansion or zoom
 * have changed does. The node is held by reference and has to outlive the layout.
 */
#include "game/logic/LogicNodeLayout.h"

#include "game/logic/LogicDefinitionTable.h"
#include "game/logic/LogicNode.h"

#include "game/interface/EditorRect.h"

namespace
{
void AddLogicCommandLines(std::vector<LogicNodeLayout::Line>& lines, const std::vector<LogicCommand>& commands,
                          const LogicDefinitionTable& table, LogicNodeLayout::LineKind commandKind,
                          LogicNodeLayout::LineKind paramKind)
{
    for (std::size_t index = 0; index < commands.size(); ++index)
    {
        // The command's own line is added even when it is collapsed; only its parameter lines
        // depend on exp.
        lines.push_back({commandKind, index, 0});
        if (!commands[index].exp)
            continue;
        const std::int32_t count = table.GetParamCount(commands[index].type);
        for (std::int32_t k = 0; k < count; ++k)
            lines.push_back({paramKind, index, k});
    }
}
} // namespace

LogicNodeLayout::LogicNodeLayout(const LogicNode& node, const LogicDefinitionTable& conditionTable,
                                 const LogicDefinitionTable& actionTable)
    : node_(node)
{
    lines_.push_back({LineKind::kTitle});
    if (!node.exp || node.zoom < 1.0f)
        return;
    AddLogicCommandLines(lines_, node.conditions, conditionTable, LineKind::kCondition, LineKind::kConditionParam);
    lines_.push_back({LineKind::kAddCondition});
    AddLogicCommandLines(lines_, node.actions, actionTable, LineKind::kAction, LineKind::kActionParam);
    lines_.push_back({LineKind::kAddAction});
}

LogicNodeLayout::Box LogicNodeLayout::GetBox() const
{
    if (node_.zoom < 1.0f)
    {
        const float halfWidth = node_.width * 0.5f;
        const float halfHeight = node_.height * 0.5f;
        return {node_.x - halfWidth, node_.y - halfHeight, node_.x + halfWidth, node_.y + halfHeight};
    }
    // An expanded node with one collapsed condition and no actions has four lines (title,
    // condition, add condition, add action), so its box is four line heights tall.
    return {node_.x, node_.y, node_.x + node_.width,
            node_.y + node_.height * static_cast<float>(lines_.size())};
}

bool LogicNodeLayout::Contains(float gx, float gy) const
{
    const Box box = GetBox();
    return EditorPointInRect(gx, gy, box.x1, box.y1, box.x2, box.y2);
}

const LogicNodeLayout::Line* LogicNodeLayout::LineAt(float gy) const
{
    const float offset = gy - node_.y;
    for (std::size_t index = 0; index < lines_.size(); ++index)
    {
        const float top = node_.height * static_cast<float>(index);
        // Both comparisons are strict, so a point exactly on a border between lines hits neither.
        // With a height of 0.02, an offset of 0.05 lies between 0.04 and 0.06 and gives index 2.
        if (top < offset && offset < top + node_.height)
            return &lines_[index];
    }
    return nullptr;
}
