#include "game/logic/LogicGraph.h"

#include "game/logic/LogicStorages.h"
#include "game/logic/LogicStreamFormat.h"
#include "game/logic/LogicTimers.h"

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

String LogicFilePath(const char* format, std::int32_t number)
{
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

void LogicGraph::Clear()
{
    links.clear();
    nodes.clear();
    groups.clear();
    actionDefinitions.Clear();
    conditionDefinitions.Clear();
}

void LogicGraph::DeleteNode(const LogicNode* node)
{
    const auto found =
        std::find_if(nodes.begin(), nodes.end(), [node](const std::unique_ptr<LogicNode>& held) { return held.get() == node; });
    if (found == nodes.end())
        return;
    nodes.erase(found);
    RebuildLinks();
}

void LogicGraph::RebuildLinks()
{
    links.clear();
    for (const std::unique_ptr<LogicNode>& node : nodes)
        for (const LogicCommand& action : node->actions)
            if (action.NamesNode())
                if (LogicNode* named = FindNode(action.param_int[0]))
                    AddLink(&action, node.get(), named);
}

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
    groups.push_back(std::make_unique<LogicGroup>(x - 0.1f, y - 0.1f, x + 0.1f, y));
    return groups.back().get();
}

void LogicGraph::AddLink(const LogicCommand* action, LogicNode* holder, LogicNode* named)
{
    links.push_back(LogicLink{action, holder, named});
}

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
    ParsedLogicStream parsed;
    if (!LogicStreamFormat::Parse(stream, saveFlag, idOffset, parsed))
        return false;
    for (std::unique_ptr<LogicNode>& node : parsed.nodes)
        nodes.push_back(std::move(node));
    for (std::unique_ptr<LogicGroup>& group : parsed.groups)
        groups.push_back(std::move(group));
    if (saveFlag)
    {
        LogicTimers::Instance().Replace(std::move(parsed.timers));
        LogicStorages::Instance().Replace(std::move(parsed.storages));
    }
    return true;
}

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
