/*
 * Gives a logic node its text form and the small editor operations on it. WriteText and ReadText
 * share attribute and element names, so a name changed on one side has to change on the other too.
 * The round trip is not exact: actions are written sorted by delay, and those of type 0 or below
 * are left out. Size, zoom and selection are not stored, so a node keeps its own when it is read
 * into.
 */
#include "game/logic/LogicNode.h"

#include "game/interface/EditorWidget.h"
#include "game/world/HudQuads.h"

#include "core/AppendChildElement.h"
#include "core/DataElement.h"
#include "core/DataElementReader.h"
#include "core/ElementAttributes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kLogicConditionElement = "CONDITION";
constexpr const char* kLogicActionElement = "ACTION";
constexpr float kLogicGridSpacing = 1.1f;

void WriteLogicCommandElement(DataElement& parent, const char* name, const LogicCommand& command)
{
    if (DataElement* child = AppendChildElement(parent, name))
        command.WriteText(*child);
}
} // namespace

LogicNode::LogicNode(float x, float y)
    : x(x), y(y), width(HudQuads::Instance().GetQuadWidth(EditorWidget::kRowQuad)),
      height(HudQuads::Instance().GetQuadHeight(EditorWidget::kRowQuad))
{
}

void LogicNode::SnapToGrid()
{
    // The one step serves both axes, so the grid is square. With a width of 0.2 the step is 0.22;
    // an x of 0.5 is about 2.27 steps, rounds to 2 and lands on 0.44.
    const float step = kLogicGridSpacing * width;
    // Without HUD quad 1 there is no grid to snap to.
    if (!(step > 0.0f) || x < 0.0f || y < 0.0f)
        return;
    x = std::round(x / step) * step;
    y = std::round(y / step) * step;
}

void LogicNode::CopyCommands(const LogicNode& other)
{
    conditions = other.conditions;
    actions = other.actions;
}

void LogicNode::WriteText(DataElement& element) const
{
    element.AddString("name", GetDisplayName());
    element.AddI32("type", type);
    element.AddI32("ID", ID);
    element.AddI32("state", state);
    element.AddI32("exp", exp);
    element.AddFloat("x", x);
    element.AddFloat("y", y);
    element.AddI32("doNotDelete", doNotDelete);
    for (const LogicCommand& condition : conditions)
        WriteLogicCommandElement(element, kLogicConditionElement, condition);
    // Actions of equal delay keep their list order.
    std::vector<const LogicCommand*> written;
    for (const LogicCommand& action : actions)
        if (action.type > 0)
            written.push_back(&action);
    // Pointers are sorted, not the commands, so the node's own list keeps its order. Delays of 2,
    // 0, 2 are written as 0 and then both 2s as listed.
    std::stable_sort(written.begin(), written.end(),
                     [](const LogicCommand* left, const LogicCommand* right) { return left->time < right->time; });
    for (const LogicCommand* action : written)
        WriteLogicCommandElement(element, kLogicActionElement, *action);
}

void LogicNode::ReadText(const DataElement& element, std::int32_t idOffset)
{
    ElementAttributes attributes(&element);
    SetName(attributes.GetString("name"));
    type = attributes.GetInt("type");
    ID = LogicCommand::ShiftId(attributes.GetInt("ID"), idOffset);
    state = attributes.GetInt("state");
    // Reduced to 0 or 1 before it goes into the one-byte field, where a plain 256 would turn into
    // 0.
    exp = attributes.GetInt("exp") > 0 ? 1 : 0;
    x = attributes.GetFloat("x");
    y = attributes.GetFloat("y");
    doNotDelete = attributes.GetInt("doNotDelete");
    conditions.clear();
    actions.clear();
    for (DataNode* child = element.GetFirstChildOfType(DataNodeType::kElement); child != nullptr;
         child = child->GetNextSiblingOfType(DataNodeType::kElement))
    {
        const bool condition = DataNameIs(child->GetName(), kLogicConditionElement);
        if (!condition && !DataNameIs(child->GetName(), kLogicActionElement))
            continue;
        std::vector<LogicCommand>& list = condition ? conditions : actions;
        // Conditions always get offset 0, so an offset reaches only the node's own ID and its
        // actions.
        list.emplace_back().ReadText(*child->AsElement(), condition ? 0 : idOffset);
    }
}
