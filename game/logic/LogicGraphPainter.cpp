/*
 * Paints a logic graph on screen, reading the graph and changing nothing in it. Draw walks the
 * links, nodes and groups in that order, with ScreenX and ScreenY turning graph positions into
 * screen ones. Links and nodes go through a LogicNodeLayout built afresh from the node and both
 * definition tables, and its list of lines decides which rows exist and what each shows. DrawNode
 * sets the quad depth and the main font's colour and depth before the title and line methods run,
 * and they rely on that. Without fonts the shapes are still drawn.
 */
#include "game/logic/LogicGraphPainter.h"

#include "game/logic/LogicGraph.h"

#include "game/interface/EditorRect.h"
#include "game/interface/EditorWidget.h"
#include "game/world/HudQuads.h"

#include "ui/Canvas2D.h"
#include "ui/Layer2DVertex.h"
#include "ui/Text2D.h"

namespace
{
// Quad depths that DrawNode picks from, selection going before expansion. The main font gets one
// less than the box, so a selected node has its quads at 2 and its text at 1. A depth of 0 would
// wrap round in the unsigned cast there.
constexpr std::int32_t kLogicSelectedDepth = 2;
constexpr std::int32_t kLogicExpandedDepth = 3;
constexpr std::int32_t kLogicNodeDepth = 5;
// Compared with what GetParamType returns. A parameter of another type that has no list is shown
// by its name alone.
constexpr std::int32_t kLogicIntegerParam = 1;
constexpr std::int32_t kLogicFloatParam = 2;
// Parameter lines are indented past the command's own delay area.
constexpr float kLogicParamIndent = LogicNodeLayout::kDelayAreaWidth;
} // namespace

// The graph is held by reference and must outlive the painter. The pan is in screen units, since
// it is taken off after zooming.
LogicGraphPainter::LogicGraphPainter(const LogicGraph& graph, float panX, float panY)
    : graph_(graph), panX_(panX), panY_(panY)
{
}

void LogicGraphPainter::Draw() const
{
    for (const LogicLink& link : graph_.links)
        DrawLink(link);
    for (const std::unique_ptr<LogicNode>& node : graph_.nodes)
        DrawNode(*node);
    for (const std::unique_ptr<LogicGroup>& group : graph_.groups)
        DrawGroup(*group);
}

float LogicGraphPainter::ScreenX(float gx) const
{
    // With a zoom of 0.5 and a pan of 20, graph x 100 lands at 100 * 0.5 - 20 = 30.
    return gx * graph_.zoom - panX_;
}

float LogicGraphPainter::ScreenY(float gy) const
{
    return gy * graph_.zoom - panY_;
}

void LogicGraphPainter::Line(float x0, float y0, float x1, float y1, std::uint32_t colour) const
{
    // The canvas takes a colour for each end by pointer; passing the same one twice keeps the line
    // in one colour.
    const Vector4 unpacked = UnpackLayer2DColour(colour);
    Canvas2D::Instance()->DrawLine(x0, y0, &unpacked, x1, y1, &unpacked);
}

// Runs from the right edge of the holder's box, level with the action's row, to the left edge of
// the named node's box, level with its title row.
void LogicGraphPainter::DrawLink(const LogicLink& link) const
{
    // Both ends are dereferenced below, so a link lacking either is skipped.
    if (link.holder == nullptr || link.named == nullptr)
        return;
    const LogicNode& holder = *link.holder;
    const LogicNode& named = *link.named;
    const LogicNodeLayout from(holder, graph_.conditionDefinitions, graph_.actionDefinitions);
    const LogicNodeLayout to(named, graph_.conditionDefinitions, graph_.actionDefinitions);
    // The action's own line, or the title line when the node shows none.
    std::size_t fromLine = 0;
    const std::vector<LogicNodeLayout::Line>& lines = from.GetLines();
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        const LogicNodeLayout::Line& line = lines[index];
        // The action is matched by address, so link.action must point into the holder's current
        // actions; after that vector reallocates, links need rebuilding or the arrow falls back to
        // the title row. The kind test comes first because line.command indexes the conditions on
        // condition rows.
        if (line.kind == LogicNodeLayout::LineKind::kAction && &holder.actions[line.command] == link.action)
            fromLine = index;
    }
    // The added 0.5 aims at the middle of the row: with a height of 20 and the action on row 3,
    // the arrow leaves 70 below the top of the box. This is still in graph units and is scaled by
    // ScreenY.
    const float fromY = from.GetBox().y1 + holder.height * (static_cast<float>(fromLine) + 0.5f);
    const float toY = to.GetBox().y1 + named.height * 0.5f;
    const std::uint32_t colour = holder.selected || named.selected ? kBlack : kLinkColour;
    Line(ScreenX(from.GetBox().x2), ScreenY(fromY), ScreenX(to.GetBox().x1), ScreenY(toY), colour);
}

void LogicGraphPainter::DrawGroup(const LogicGroup& group) const
{
    const float x1 = ScreenX(group.x1);
    const float y1 = ScreenY(group.y1);
    const float x2 = ScreenX(group.x2);
    const float y2 = ScreenY(group.y2);
    EditorDrawRectOutline(x1, y1, x2, y2, kBlack);
    // The handle is a diagonal stroke cutting off the x2, y2 corner. Its size is scaled, so it
    // covers the same part of the graph at every zoom.
    const float handle = LogicNodeLayout::kGroupCornerSize * graph_.zoom;
    Line(x2 - handle, y2, x2, y2 - handle, kBlack);
    if (graph_.font == nullptr)
        return;
    graph_.font->SetColor(kBlack);
    graph_.font->DrawFormat((x1 + x2) * 0.5f, y1, kHangingCentred, "%s", group.GetDisplayName());
}

void LogicGraphPainter::DrawNode(const LogicNode& node) const
{
    const std::uint32_t colour = node.selected ? kBlack : kNodeTextColour;
    const std::int32_t depth = node.selected ? kLogicSelectedDepth : node.exp ? kLogicExpandedDepth : kLogicNodeDepth;
    HudQuads& quads = HudQuads::Instance();
    quads.SetDepthOverride(depth);
    if (graph_.font != nullptr)
    {
        graph_.font->SetColor(colour);
        graph_.font->SetDepth(static_cast<std::uint32_t>(depth - 1));
    }
    const LogicNodeLayout layout(node, graph_.conditionDefinitions, graph_.actionDefinitions);
    const LogicNodeLayout::Box box = layout.GetBox();
    // A node whose own zoom is below 1 becomes a single quad with just its ID; its rows, flag
    // icons and expanders are left out.
    if (node.zoom < 1.0f)
    {
        quads.DrawQuadScaled(EditorWidget::kRowQuad, {ScreenX(box.x1), ScreenY(box.y1), 0.0f, 0.0f}, graph_.zoom,
                             false);
        if (graph_.font != nullptr)
            graph_.font->DrawFormat(ScreenX(node.x), ScreenY(node.y), kLeftMiddle, "%d", node.ID);
        return;
    }
    const std::vector<LogicNodeLayout::Line>& lines = layout.GetLines();
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        // The row's top is found in graph units and then converted: with y 100, height 20, zoom 1
        // and no pan, row 2 starts at 140.
        const float top = ScreenY(node.y + node.height * static_cast<float>(index));
        quads.DrawQuad(EditorWidget::kRowQuad, {ScreenX(node.x), top, 0.0f, 0.0f}, false);
        // The title is told by its position, row 0, which is why DrawLine has nothing to do for
        // kTitle.
        if (index == 0)
            DrawTitle(node, top, colour);
        else
            DrawLine(node, lines[index], top, colour);
    }
}

void LogicGraphPainter::DrawTitle(const LogicNode& node, float top, std::uint32_t colour) const
{
    const float left = ScreenX(node.x);
    const float right = ScreenX(node.x + node.width);
    // The top passed in is already a screen position, so just the half height is scaled: a height
    // of 20 at zoom 0.5 puts the middle 5 below it.
    const float middle = top + node.height * graph_.zoom * 0.5f;
    constexpr float icon = LogicNode::kIconSize;
    DrawExpander(left, middle, node.exp != 0, colour);
    DrawFlagIcon(right - 2.5f * icon, middle, node.doNotDelete != 0, colour);
    DrawFlagIcon(right - 1.5f * icon, middle, node.state == LogicNode::kActive, colour);
    if (graph_.font == nullptr)
        return;
    const float centre = (left + right) * 0.5f;
    if (node.exp)
        graph_.font->DrawFormat(centre, middle, kCentred, "%d: %s ", node.ID, node.GetDisplayName());
    else
        graph_.font->DrawFormat(centre, middle, kCentred, "%d: %s", node.ID, node.GetDisplayName());
}

// What line.command indexes depends on the kind: conditions for the condition rows, actions for
// the action rows. The command must therefore be fetched inside the matching case, and the add
// rows fetch none.
void LogicGraphPainter::DrawLine(const LogicNode& node, const LogicNodeLayout::Line& line, float top,
                                 std::uint32_t colour) const
{
    const float left = ScreenX(node.x);
    const float right = ScreenX(node.x + node.width);
    const float middle = top + node.height * graph_.zoom * 0.5f;
    const float textX = left + LogicNodeLayout::kExpanderWidth;
    Text2D* font = graph_.font;
    switch (line.kind)
    {
    case LogicNodeLayout::LineKind::kTitle:
        return;
    case LogicNodeLayout::LineKind::kCondition:
    {
        const LogicCommand& condition = node.conditions[line.command];
        DrawExpander(left, middle, condition.exp != 0, colour);
        if (font != nullptr)
            font->DrawFormat(textX, middle, kLeftMiddle, "%s", graph_.conditionDefinitions.GetName(condition.type));
        return;
    }
    case LogicNodeLayout::LineKind::kAction:
    {
        const LogicCommand& action = node.actions[line.command];
        DrawExpander(left, middle, action.exp != 0, colour);
        // Drawn ahead of the font test, so the link handle shows even when there is no text.
        if (action.NamesNode())
            EditorDrawRectOutline(right - LogicNodeLayout::kLinkHandleWidth, top, right,
                                  top + node.height * graph_.zoom, colour);
        if (font == nullptr)
            return;
        const char* name = graph_.actionDefinitions.GetName(action.type);
        // An integer first parameter is put on the action's own row: a time of 2.5 and a parameter
        // of 7 read as the time, the name and then 7.
        if (graph_.actionDefinitions.GetParamType(action.type, 0) == kLogicIntegerParam)
            font->DrawFormat(textX, middle, kLeftMiddle, "%0.1f  %s %d", static_cast<double>(action.time), name,
                             action.param_int[0]);
        else
            font->DrawFormat(textX, middle, kLeftMiddle, "%0.1f  %s", static_cast<double>(action.time), name);
        return;
    }
    case LogicNodeLayout::LineKind::kConditionParam:
        DrawParam(node.conditions[line.command], line.param, false, left, middle);
        return;
    case LogicNodeLayout::LineKind::kActionParam:
        DrawParam(node.actions[line.command], line.param, true, left, middle);
        return;
    case LogicNodeLayout::LineKind::kAddCondition:
    case LogicNodeLayout::LineKind::kAddAction:
        if (font != nullptr)
            font->DrawFormat((left + right) * 0.5f, middle, kCentred, "%s",
                             line.kind == LogicNodeLayout::LineKind::kAddCondition ? "[+Add condition]"
                                                                                    : "[+Add action]");
        return;
    }
}

void LogicGraphPainter::DrawParam(const LogicCommand& command, std::int32_t k, bool isAction, float left,
                                  float middle) const
{
    Text2D* font = graph_.smallFont;
    // The range check on k guards the indexing of param_int and param_float below.
    if (font == nullptr || k < 0 || k >= LogicCommand::kParamCount)
        return;
    const LogicDefinitionTable& table = isAction ? graph_.actionDefinitions : graph_.conditionDefinitions;
    const char* name = table.GetParamName(command.type, k);
    const float x = left + kLogicParamIndent;
    const std::int32_t listId = table.GetParamList(command.type, k);
    const std::int32_t type = table.GetParamType(command.type, k);
    // A list goes before the type: the stored integer is looked up in it and the entry's text is
    // shown in place of the number.
    if (listId > 0)
        font->DrawFormat(x, middle, kLeftMiddle, "%s:  %s", name,
                         LogicDefinitionTable::GetListText(table.FindList(listId), command.param_int[k]));
    else if (type == kLogicIntegerParam)
        font->DrawFormat(x, middle, kLeftMiddle, "%s:  %d", name, command.param_int[k]);
    else if (type == kLogicFloatParam)
        font->DrawFormat(x, middle, kLeftMiddle, "%s:  %0.1f", name, static_cast<double>(command.param_float[k]));
    else
        font->DrawFormat(x, middle, kLeftMiddle, "%s:", name);
}

void LogicGraphPainter::DrawFlagIcon(float left, float middle, bool on, std::uint32_t colour) const
{
    // The box starts at left but is centred on middle vertically: an icon size of 16 at zoom 0.5
    // gives a half of 4, so it is 8 wide and reaches 4 above and below.
    const float half = LogicNode::kIconSize * graph_.zoom * 0.5f;
    const float right = left + 2.0f * half;
    EditorDrawRectOutline(left, middle - half, right, middle + half, colour);
    if (!on)
        return;
    Line(left, middle - half, right, middle + half, colour);
    Line(left, middle + half, right, middle - half, colour);
}

void LogicGraphPainter::DrawExpander(float left, float middle, bool expanded, std::uint32_t colour) const
{
    const float half = LogicNode::kIconSize * graph_.zoom * 0.5f;
    // The sign sits in the centre of the zoomed expander area, its strokes reaching half an icon
    // each way from there.
    const float centre = left + LogicNodeLayout::kExpanderWidth * graph_.zoom * 0.5f;
    Line(centre - half, middle, centre + half, middle, colour);
    if (!expanded)
        Line(centre, middle - half, centre, middle + half, colour);
}
