/*
 * Runs a logic graph over time. The graph's nodes vector owns the nodes, while active and finished
 * hold plain pointers into it, so a node has to leave those lists before it is destroyed. Update
 * copies the actions of active nodes whose conditions hold into the pending queue, counts the
 * queue down and passes due actions to the runner. Loading swaps the nodes and rebuilds the lists
 * from each node's state; saving packs the queue into a temporary node for the length of the
 * write.
 */
#include "game/logic/LogicManager.h"

#include "render/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace
{
// Gives null and leaves the list alone when no entry matches. The node itself lives on in the
// graph, so the caller has to put it in the other list or it ends up in neither.
LogicNode* TakeFirstLogicNodeWithId(std::vector<LogicNode*>& list, std::int32_t id)
{
    const auto found = std::find_if(list.begin(), list.end(), [id](const LogicNode* node) { return node->ID == id; });
    if (found == list.end())
        return nullptr;
    LogicNode* node = *found;
    list.erase(found);
    return node;
}

template <typename... Arguments>
std::string FormatLogicLine(const char* format, Arguments... arguments)
{
    // Longer text is cut to 127 characters and the terminator.
    char line[128];
    std::snprintf(line, sizeof line, format, arguments...);
    return line;
}
} // namespace

LogicManager& LogicManager::Instance()
{
    static LogicManager manager;
    return manager;
}

bool LogicManager::Holds(const LogicCommand& condition)
{
    // With no test function set nothing holds, so a node that has conditions stays active.
    return conditionTest_ && conditionTest_(*this, condition);
}

// A node without conditions holds at once, while an index past the end does not.
bool LogicManager::ConditionsHold(std::size_t index)
{
    if (index >= active.size())
        return false;
    for (const LogicCommand& condition : active[index]->conditions)
        if (!Holds(condition))
            return false;
    return true;
}

void LogicManager::Update(float seconds)
{
    for (std::size_t index = 0; index < active.size();)
    {
        if (!ConditionsHold(index))
        {
            ++index;
            continue;
        }
        // The actions are copied into the queue first, so they outlive the node if it is deleted
        // below.
        FireNode(index);
        LogicNode* node = active[index];
        // The index stays put after the erase, because the next node slides into this place. The
        // pointer goes before DeleteNode so that the list never keeps a destroyed node.
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(index));
        if (node->doNotDelete != 0)
        {
            node->state = LogicNode::kInactive;
            finished.push_back(node);
        }
        else
        {
            DeleteNode(node);
        }
    }

    // Actions queued by the loop above are counted down in this same call: at a step of 0.1, a
    // time of 0.5 drops to 0.4 and a time of 0 runs now. Due actions run in queue order, not by
    // how long they have been due.
    for (std::size_t index = 0; index < pending.size();)
    {
        pending[index].time -= seconds;
        if (pending[index].time > 0.0f)
        {
            ++index;
            continue;
        }
        // Taken off the queue first: the action may change the queue itself.
        const LogicCommand action = pending[index];
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
        if (actionRunner_)
            actionRunner_(*this, action);
    }

    // Done last, when neither loop is walking the lists that the merge rebuilds.
    if (mergeLogicNumber > 0)
        MergeRequested();
}

void LogicManager::MergeRequested()
{
    // The highest ID in use becomes the offset for the added nodes: if it is 12, an incoming node
    // 3 becomes 15 and cannot clash.
    std::int32_t offset = 0;
    if (!nodes.empty())
    {
        offset = nodes.front()->ID;
        for (const std::unique_ptr<LogicNode>& node : nodes)
            offset = std::max(offset, node->ID);
    }
    // RebuildLists goes by state alone, so list membership is written into the nodes beforehand.
    StoreListStates();
    Load(mergeLogicNumber, false, offset);
    RebuildLists();
    mergeLogicNumber = 0;
}

void LogicManager::FireNode(std::size_t index)
{
    if (index >= active.size())
        return;
    for (const LogicCommand& action : active[index]->actions)
        pending.push_back(action);
}

// Looks among the finished nodes only, so an ID that is already active or unknown changes nothing.
// The node joins the end of the active list and is tested after those before it.
void LogicManager::ActivateNode(std::int32_t id)
{
    if (LogicNode* node = TakeFirstLogicNodeWithId(finished, id))
    {
        node->state = LogicNode::kActive;
        active.push_back(node);
    }
}

void LogicManager::DeactivateNode(std::int32_t id)
{
    if (LogicNode* node = TakeFirstLogicNodeWithId(active, id))
    {
        node->state = LogicNode::kInactive;
        finished.push_back(node);
    }
}

void LogicManager::RemoveNode(std::int32_t id)
{
    // With duplicate IDs the node destroyed and the list entries found by
    // ID can differ, so the lists lose the destroyed node itself.
    LogicNode* node = FindNode(id);
    if (node == nullptr)
        return;
    std::erase(active, node);
    std::erase(finished, node);
    // Actions this node has already queued are copies and stay in the queue.
    DeleteNode(node);
}

void LogicManager::StoreListStates()
{
    for (LogicNode* node : active)
        node->state = LogicNode::kActive;
    for (LogicNode* node : finished)
        node->state = LogicNode::kInactive;
    active.clear();
    finished.clear();
}

// Both lists are emptied before discarded nodes are destroyed, so no pointer to them is left. The
// new lists follow the order of the graph's nodes, and a node in some other state joins neither.
void LogicManager::RebuildLists()
{
    active.clear();
    finished.clear();
    std::erase_if(nodes, [](const std::unique_ptr<LogicNode>& node) { return node->state == LogicNode::kDiscarded; });
    for (const std::unique_ptr<LogicNode>& node : nodes)
    {
        if (node->state == LogicNode::kInactive)
            finished.push_back(node.get());
        else if (node->state == LogicNode::kActive)
            active.push_back(node.get());
    }
}

// The lists and links point into the nodes, so they are emptied before the nodes go.
void LogicManager::Clear()
{
    active.clear();
    finished.clear();
    links.clear();
    nodes.clear();
    pending.clear();
    groups.clear();
}

// Reading appends to the graph, so the old nodes are set aside first. They stay alive until the
// function returns, by which time RebuildLists has replaced the pointers to them.
bool LogicManager::ReplaceNodes(const std::function<bool()>& read)
{
    std::vector<std::unique_ptr<LogicNode>> kept = std::move(nodes);
    nodes.clear();
    if (!read())
    {
        // Moving the owners back leaves each node at its address, so the untouched lists are valid
        // again.
        nodes = std::move(kept);
        return false;
    }
    // The links pointed into the nodes just dropped.
    links.clear();
    RebuildLists();
    return true;
}

bool LogicManager::LoadMission(std::int32_t number)
{
    return ReplaceNodes([&] { return Load(number, false, 0); });
}

bool LogicManager::LoadSaved(std::int32_t number)
{
    return ReplaceNodes([&] { return Load(number, true, 0); });
}

bool LogicManager::ReadState(Stream& stream)
{
    return ReplaceNodes([&] { return Read(stream, true, 0); });
}

// Leaves in the graph just the listed nodes, active ones first and each list in its own order, so
// that reading them back restores that order. Returns the rest, which the caller must hand to
// RestoreStateNodes after writing.
std::vector<std::unique_ptr<LogicNode>> LogicManager::PrepareStateNodes()
{
    std::unordered_set<const LogicNode*> listed(active.begin(), active.end());
    listed.insert(finished.begin(), finished.end());
    std::vector<std::unique_ptr<LogicNode>> held = std::move(nodes);
    nodes.clear();
    std::vector<std::unique_ptr<LogicNode>> unlisted;
    for (std::unique_ptr<LogicNode>& node : held)
        if (!listed.contains(node.get()))
            unlisted.push_back(std::move(node));
    for (const std::vector<LogicNode*>* list : {&active, &finished})
        for (LogicNode* entry : *list)
            for (std::unique_ptr<LogicNode>& node : held)
                if (node.get() == entry)
                    nodes.push_back(std::move(node));

    LogicNode* carrier = AddNode(0.0f, 0.0f);
    // Queued actions keep their remaining time as their delay. Once read back, the carrier is an
    // ordinary active node that queues them again when its conditions hold.
    carrier->actions.insert(carrier->actions.end(), pending.begin(), pending.end());
    carrier->state = LogicNode::kActive;
    return unlisted;
}

void LogicManager::RestoreStateNodes(std::vector<std::unique_ptr<LogicNode>> unlisted)
{
    // Drops the carrier, which must still be the last node, so nothing may be added between the
    // two calls.
    nodes.pop_back();
    // Nodes in neither list are not saved, but they stay in the graph.
    for (std::unique_ptr<LogicNode>& node : unlisted)
        nodes.push_back(std::move(node));
}

std::unique_ptr<MemoryStream> LogicManager::WriteState()
{
    std::vector<std::unique_ptr<LogicNode>> unlisted = PrepareStateNodes();
    std::unique_ptr<MemoryStream> stream = Write(true);
    // Runs even when the write gave null, so a failed save does not leave the carrier in the
    // graph.
    RestoreStateNodes(std::move(unlisted));
    return stream;
}

bool LogicManager::SaveWithPending(std::int32_t number)
{
    std::vector<std::unique_ptr<LogicNode>> unlisted = PrepareStateNodes();
    const bool saved = Save(number, true);
    RestoreStateNodes(std::move(unlisted));
    return saved;
}

// Builds the text without drawing it. The scroll and the row limit apply to the node lists; the
// pending actions have their own column and ignore both.
std::vector<LogicDebugLine> LogicManager::BuildDebugLines(std::int32_t scroll, std::int32_t rows)
{
    std::vector<std::pair<std::uint32_t, std::string>> lines;
    auto addNodes = [&](const char* header, const std::vector<LogicNode*>& list, bool withConditions) {
        lines.emplace_back(kHeaderColour, FormatLogicLine(header, static_cast<std::int32_t>(list.size())));
        if (list.empty())
            return;
        lines.emplace_back(kNodeColour, "");
        for (LogicNode* node : list)
        {
            std::string line = FormatLogicLine("%3d %-20s   ", node->ID, node->GetDisplayName());
            // Each condition is tested afresh here, so a node whose first holds and second does
            // not ends in 1 0.
            if (withConditions)
                for (const LogicCommand& condition : node->conditions)
                    line += Holds(condition) ? "1 " : "0 ";
            lines.emplace_back(kNodeColour, std::move(line));
        }
        if (withConditions)
            lines.emplace_back(kNodeColour, "");
    };
    addNodes("----- ACTIVE NODES (%d)-----", active, true);
    addNodes("----- INACTIVE NODES (%d)-----", finished, false);

    std::vector<LogicDebugLine> drawn;
    if (scroll > 0)
        drawn.push_back(LogicDebugLine{0, kFirstDebugRow - 1, kScrollColour, "(up)"});
    std::int32_t row = kFirstDebugRow;
    for (std::size_t index = std::max(scroll, 0); index < lines.size(); ++index, ++row)
    {
        // The bottom row is kept for the marker: with 30 rows, a line that would land on row 29
        // gives way to it. Blank lines use up a row without being drawn.
        if (row == rows - 1)
        {
            drawn.push_back(LogicDebugLine{0, row, kScrollColour, "(down)"});
            break;
        }
        if (!lines[index].second.empty())
            drawn.push_back(LogicDebugLine{0, row, lines[index].first, std::move(lines[index].second)});
    }

    drawn.push_back(LogicDebugLine{kPendingColumn, kFirstDebugRow, kPendingColour,
                                   FormatLogicLine("----- ACTIONS (%d) -----", static_cast<std::int32_t>(pending.size()))});
    row = kFirstDebugRow + 1;
    for (const LogicCommand& action : pending)
    {
        drawn.push_back(LogicDebugLine{kPendingColumn, row++, kPendingColour,
                                       FormatLogicLine("%d %.2f", action.type, static_cast<double>(action.time))});
    }
    return drawn;
}

void LogicManager::DumpDebug(std::int32_t scroll)
{
    Renderer* renderer = PeekStartedRenderer();
    if (renderer == nullptr)
        return;
    const auto rows = static_cast<std::int32_t>(renderer->height / Renderer::kDebugCellHeight);
    // The text goes through %s so that a percent sign in a node's name is not taken as a format.
    for (const LogicDebugLine& line : BuildDebugLines(scroll, rows))
        renderer->Printf(line.column, line.row, line.colour, "%s", line.text.c_str());
}
