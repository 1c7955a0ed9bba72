/*
 * Holds the nodes, groups and links of a logic graph and does the finding, selecting, moving,
 * reading and writing for the editor. Nodes and groups live behind unique_ptr, so pointers to them
 * outlast the growth of the lists. Links are derived data that point at actions inside the nodes,
 * so they must be rebuilt when an action list changes or an action names another node. Loading
 * appends parsed content without making links, which is left to the caller. HitTest is no mere
 * query: it selects the node it finds and carries out toggles and added lines itself, reporting
 * the other hits for the caller to act on.
 */
#include "game/logic/LogicGraph.h"

#include "game/logic/LogicGraphPainter.h"
#include "game/logic/LogicNodeLayout.h"
#include "game/logic/LogicQuests.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicStreamFormat.h"
#include "game/logic/LogicTimers.h"

#include "game/interface/EditorRect.h"

#include "services/SaveFolderFile.h"
#include "vfs/ResourceManager.h"

#include "core/OpenMode.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr std::size_t kLogicGraphReservedNodes = 200;
constexpr std::size_t kLogicGraphReservedLinks = 200;
constexpr std::size_t kLogicGraphReservedGroups = 20;

// Any nonzero value counts as set, so the result is strictly 0 or 1.
void ToggleLogicFlag(std::uint8_t& flag)
{
    flag = flag ? 0 : 1;
}

String LogicFilePath(const char* format, std::int32_t number)
{
    // The longer of the two formats used here gives at most 37 characters, with the number
    // -2147483648, so nothing is cut off.
    char path[64];
    std::snprintf(path, sizeof path, format, number);
    return String(path);
}
} // namespace

LogicGraph::LogicGraph()
{
    nodes.reserve(kLogicGraphReservedNodes);
    links.reserve(kLogicGraphReservedLinks);
    groups.reserve(kLogicGraphReservedGroups);
}

// The definition tables are emptied as well, so they have to be loaded again before types and
// parameters can be looked up.
void LogicGraph::Clear()
{
    links.clear();
    nodes.clear();
    groups.clear();
    actionDefinitions.Clear();
    conditionDefinitions.Clear();
}

// Compares addresses without following the pointer, so null or a node of another graph changes
// nothing.
void LogicGraph::DeleteNode(const LogicNode* node)
{
    const auto found =
        std::find_if(nodes.begin(), nodes.end(), [node](const std::unique_ptr<LogicNode>& held) { return held.get() == node; });
    if (found == nodes.end())
        return;
    nodes.erase(found);
    // Drops the links to and from the deleted node. Actions elsewhere may still hold its ID, but
    // an ID that finds no node gets no link.
    RebuildLinks();
}

// Each link keeps the address of an action within its node's list. It holds until that list grows,
// shrinks or goes away, after which this has to run again.
void LogicGraph::RebuildLinks()
{
    links.clear();
    for (const std::unique_ptr<LogicNode>& node : nodes)
        for (const LogicCommand& action : node->actions)
            if (action.NamesNode())
                if (LogicNode* named = FindNode(action.param_int[0]))
                    AddLink(&action, node.get(), named);
}

// Returns the lowest positive ID not in use. The IDs 1, 2, 2 and 4 raise the candidate to 3, the
// repeated 2 is passed over, and 4 ends the search with 3. An empty graph gives 1, and IDs of 0 or
// below are ignored.
std::int32_t LogicGraph::NextFreeId() const
{
    std::vector<std::int32_t> used;
    used.reserve(nodes.size());
    for (const std::unique_ptr<LogicNode>& node : nodes)
        if (node->ID > 0)
            used.push_back(node->ID);
    std::sort(used.begin(), used.end());
    std::int32_t candidate = 1;
    for (const std::int32_t id : used)
    {
        if (id > candidate)
            break;
        if (id == candidate)
            ++candidate;
    }
    return candidate;
}

LogicNode* LogicGraph::AddNode(float x, float y)
{
    auto node = std::make_unique<LogicNode>(x, y);
    // SetZoom reaches only the nodes present when it is called, so a new one takes the graph's
    // value here.
    node->zoom = zoom;
    node->ID = NextFreeId();
    node->SetName("Logic");
    node->conditions.emplace_back();
    node->actions.emplace_back().type = 1;
    nodes.push_back(std::move(node));
    return nodes.back().get();
}

LogicGroup* LogicGraph::AddGroup(float x, float y)
{
    // The point is the middle of the lower edge: (0.2, 0.1) gives a group from (0.1, 0.0) to (0.3,
    // 0.1).
    groups.push_back(std::make_unique<LogicGroup>(x - 0.1f, y - 0.1f, x + 0.1f, y));
    return groups.back().get();
}

void LogicGraph::AddLink(const LogicCommand* action, LogicNode* holder, LogicNode* named)
{
    links.push_back(LogicLink{action, holder, named});
}

// With duplicate IDs the node earliest in the list is found.
LogicNode* LogicGraph::FindNode(std::int32_t id) const
{
    for (const std::unique_ptr<LogicNode>& node : nodes)
        if (node->ID == id)
            return node.get();
    return nullptr;
}

std::unique_ptr<MemoryStream> LogicGraph::Write(bool saveFlag) const
{
    auto stream = std::make_unique<MemoryStream>();
    if (!stream->Open(nullptr, 0, OpenMode::kWrite))
        return nullptr;
    LogicStreamFormat::Write(*stream, nodes, saveFlag);
    return stream;
}

bool LogicGraph::Read(Stream& stream, bool saveFlag, std::int32_t idOffset)
{
    // Parsed into a separate object first, so a stream that fails leaves the graph and the shared
    // timers, storages and quests as they were.
    ParsedLogicStream parsed;
    if (!LogicStreamFormat::Parse(stream, saveFlag, idOffset, parsed))
        return false;
    for (std::unique_ptr<LogicNode>& node : parsed.nodes)
        nodes.push_back(std::move(node));
    for (std::unique_ptr<LogicGroup>& group : parsed.groups)
        groups.push_back(std::move(group));
    // Saved state replaces the shared timers, storages and quests, whereas the nodes and groups
    // above are added to what is there. Quests are skipped when no LogicQuests exists.
    if (saveFlag)
    {
        LogicTimers::Instance().Replace(std::move(parsed.timers));
        LogicStorages::Instance().Replace(std::move(parsed.storages));
        if (LogicQuests* quests = LogicQuests::Get())
            quests->Replace(std::move(parsed.quests));
    }
    return true;
}

// Adds to the present content, so a caller that wants the file alone calls Clear first. False
// means that the file could not be read or parsed.
bool LogicGraph::Load(std::int32_t number, bool saveFlag, std::int32_t idOffset)
{
    std::unique_ptr<MemoryStream> stream =
        GetResourceManager().ReadWholeFile(saveFlag ? SavedPath(number) : ShippedPath(number));
    return stream != nullptr && Read(*stream, saveFlag, idOffset);
}

bool LogicGraph::Save(std::int32_t number, bool saveFlag) const
{
    std::unique_ptr<MemoryStream> stream = Write(saveFlag);
    if (stream == nullptr)
        return false;
    return SaveFolderFile::Write(SavedPath(number), stream->GetData(), static_cast<std::uint32_t>(stream->Size()));
}

String LogicGraph::ShippedPath(std::int32_t number)
{
    return LogicFilePath("Logic/Logic%d.lgc", number);
}

String LogicGraph::SavedPath(std::int32_t number)
{
    return LogicFilePath("save://savegames/Logic%d.lgc", number);
}

void LogicGraph::SetZoom(float value)
{
    zoom = value;
    for (const std::unique_ptr<LogicNode>& node : nodes)
        node->zoom = value;
}

void LogicGraph::ClearSelection()
{
    for (const std::unique_ptr<LogicNode>& node : nodes)
        node->selected = false;
}

// Where nodes overlap, the one earliest in the list is taken.
LogicNode* LogicGraph::NodeAt(float gx, float gy) const
{
    for (const std::unique_ptr<LogicNode>& node : nodes)
        if (LogicNodeLayout(*node, conditionDefinitions, actionDefinitions).Contains(gx, gy))
            return node.get();
    return nullptr;
}

LogicGroup* LogicGraph::GroupAt(float gx, float gy) const
{
    for (const std::unique_ptr<LogicGroup>& group : groups)
        if (EditorPointInRect(gx, gy, group->x1, group->y1, group->x2, group->y2))
            return group.get();
    return nullptr;
}

// Sets the mark both ways, so nodes outside lose theirs. A node counts by its top left corner
// alone: one that merely reaches into the rectangle is not selected.
void LogicGraph::SelectInRect(float x1, float y1, float x2, float y2)
{
    for (const std::unique_ptr<LogicNode>& node : nodes)
        node->selected = EditorPointInRect(node->x, node->y, x1, y1, x2, y2);
}

std::int32_t LogicGraph::CountSelected() const
{
    return static_cast<std::int32_t>(std::count_if(nodes.begin(), nodes.end(),
                                                   [](const std::unique_ptr<LogicNode>& node) { return node->selected; }));
}

void LogicGraph::MoveSelected(float dx, float dy)
{
    for (const std::unique_ptr<LogicNode>& node : nodes)
    {
        if (!node->selected)
            continue;
        node->x += dx;
        node->y += dy;
    }
}

LogicHit LogicGraph::HitTest(float gx, float gy)
{
    LogicHit hit;
    // Nodes are tried before groups, so a node lying on a group gets the click. It becomes the
    // only selected one.
    if (LogicNode* node = NodeAt(gx, gy))
    {
        ClearSelection();
        node->selected = true;
        hit.node = node;
        hit.code = HitNode(*node, gx, gy, hit);
        return hit;
    }
    LogicGroup* group = GroupAt(gx, gy);
    if (group == nullptr)
        return hit;
    hit.group = group;
    // The name takes the middle half of the top edge: a group from 0 to 0.4 has the middle 0.2 and
    // the quarter 0.1, so its name reaches from 0.1 to 0.3.
    const float middle = (group->x1 + group->x2) * 0.5f;
    const float quarter = (group->x2 - group->x1) * 0.25f;
    constexpr float corner = LogicNodeLayout::kGroupCornerSize;
    const float nameBottom = group->y1 + LogicNodeLayout::kGroupNameHeight;
    // Tested before the name, so in a small group where the two areas overlap the corner wins.
    if (EditorPointInRect(gx, gy, group->x2 - corner, group->y2 - corner, group->x2, group->y2))
        hit.code = LogicHit::kGroupCorner;
    else if (EditorPointInRect(gx, gy, middle - quarter, group->y1, middle + quarter, nameBottom))
        hit.code = LogicHit::kGroupName;
    else
        hit.code = LogicHit::kGroupInside;
    return hit;
}

void LogicGraph::Draw(float panX, float panY) const
{
    LogicGraphPainter(*this, panX, panY).Draw();
}

std::int32_t LogicGraph::HitNode(LogicNode& node, float gx, float gy, LogicHit& hit)
{
    // Below full zoom the node is a single handle for moving, with no lines or icons to hit.
    if (node.zoom < 1.0f)
        return LogicHit::kNodeBody;
    const float top = node.y;
    const float bottom = node.y + node.height;
    const float right = node.x + node.width;
    constexpr float icon = LogicNode::kIconSize;
    if (EditorPointInRect(gx, gy, node.x, top, node.x + LogicNodeLayout::kExpanderWidth, bottom))
    {
        ToggleLogicFlag(node.exp);
        return LogicHit::kDone;
    }
    // Measured from the right edge, the first 1.5 icon widths switch the node's state and the next
    // full width switches doNotDelete. Both are reachable on a collapsed node too, as the test for
    // that comes later.
    if (EditorPointInRect(gx, gy, right - 1.5f * icon, top, right, bottom))
    {
        node.state = node.state == LogicNode::kInactive ? LogicNode::kActive : LogicNode::kInactive;
        return LogicHit::kDone;
    }
    if (EditorPointInRect(gx, gy, right - 2.5f * icon, top, right - 1.5f * icon, bottom))
    {
        node.doNotDelete = node.doNotDelete == 0 ? 1 : 0;
        return LogicHit::kDone;
    }
    if (!node.exp)
        return LogicHit::kNodeBody;
    const LogicNodeLayout layout(node, conditionDefinitions, actionDefinitions);
    const LogicNodeLayout::Line* line = layout.LineAt(gy);
    // A point on the border between two lines meets the node as a whole.
    if (line == nullptr)
        return LogicHit::kNodeBody;
    const bool onExpander = gx < node.x + LogicNodeLayout::kExpanderWidth;
    switch (line->kind)
    {
    case LogicNodeLayout::LineKind::kTitle:
        return LogicHit::kNodeTitle;
    case LogicNodeLayout::LineKind::kCondition:
        // Points into the node's condition list and holds only until that list changes.
        hit.condition = &node.conditions[line->command];
        if (!onExpander)
            return LogicHit::kConditionLine;
        ToggleLogicFlag(hit.condition->exp);
        return LogicHit::kDone;
    case LogicNodeLayout::LineKind::kConditionParam:
        hit.condition = &node.conditions[line->command];
        hit.param = line->param;
        return LogicHit::kConditionParam;
    case LogicNodeLayout::LineKind::kAddCondition:
        // Links point at actions only, so a new condition needs no rebuild.
        node.conditions.emplace_back();
        return LogicHit::kDone;
    case LogicNodeLayout::LineKind::kAction:
        hit.action = &node.actions[line->command];
        if (onExpander)
        {
            ToggleLogicFlag(hit.action->exp);
            return LogicHit::kDone;
        }
        // From left to right a line has the expander, the delay, the type and, only if the action
        // names a node, the link handle. Without one the right end counts as part of the type.
        if (gx < node.x + LogicNodeLayout::kDelayAreaWidth)
            return LogicHit::kActionDelay;
        if (gx > right - LogicNodeLayout::kLinkHandleWidth && hit.action->NamesNode())
            return LogicHit::kLinkHandle;
        return LogicHit::kActionLine;
    case LogicNodeLayout::LineKind::kActionParam:
        hit.action = &node.actions[line->command];
        hit.param = line->param;
        return LogicHit::kActionParam;
    case LogicNodeLayout::LineKind::kAddAction:
        node.actions.emplace_back().type = 1;
        // The links point into the action list, which may have moved.
        RebuildLinks();
        return LogicHit::kDone;
    }
    return LogicHit::kNodeBody;
}
