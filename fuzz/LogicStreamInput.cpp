#include "FuzzReaders.h"

#include "game/app/QuestManager.h"
#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::int32_t kSentinelTimer = 4242;
constexpr std::int32_t kSentinelQuest = 4343;

std::vector<std::uint8_t> LogicStreamContent(MemoryStream& stream)
{
    const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
    return std::vector<std::uint8_t>(data, data + stream.Size());
}

bool ReadLogicInto(LogicGraph& graph, const std::uint8_t* data, std::size_t size, bool saveFlag, std::int32_t idOffset)
{
    MemoryStream stream;
    return stream.Open(data, size, OpenMode::kRead) && graph.Read(stream, saveFlag, idOffset);
}

// Reads the bytes into a graph that holds one node. A refused stream must
// leave the node, the groups, the timers and the quests alone; an accepted one is
// written back, and that stream reads again into the same nodes and writes
// the same bytes. Returns the nodes read.
std::uint32_t ReadLogicStreamWithFlag(const std::uint8_t* data, std::size_t size, bool saveFlag)
{
    LogicTimers::Instance().Clear();
    LogicStorages::Instance().Clear();
    LogicTimers::Instance().Add(kSentinelTimer, 1.0f, true);
    QuestManager::Instance().Clear();
    QuestManager::Instance().AddQuest(kSentinelQuest, 0, 0.0f, 0.0f);
    LogicGraph graph;
    graph.AddNode(0.0f, 0.0f);
    if (!ReadLogicInto(graph, data, size, saveFlag, 0))
    {
        if (graph.nodes.size() != 1 || !graph.groups.empty() || LogicTimers::Instance().GetTimers().size() != 1 ||
            LogicTimers::Instance().GetValue(kSentinelTimer) != 1.0f || QuestManager::Instance().GetQuestCount() != 1 ||
            QuestManager::Instance().FindQuest(kSentinelQuest) == nullptr)
            FuzzFailure("a refused logic stream changed the graph, the timers or the quests");
        return 0;
    }
    const auto read = static_cast<std::uint32_t>(graph.nodes.size() - 1);

    std::unique_ptr<MemoryStream> written = graph.Write(saveFlag);
    const std::vector<std::uint8_t> first = LogicStreamContent(*written);
    LogicGraph copy;
    if (!ReadLogicInto(copy, first.data(), first.size(), saveFlag, 0) || copy.nodes.size() != graph.nodes.size())
        FuzzFailure("a written logic stream did not read back whole");
    if (LogicStreamContent(*copy.Write(saveFlag)) != first)
        FuzzFailure("a logic stream read back wrote other bytes");

    std::int32_t largest = 0;
    for (const std::unique_ptr<LogicNode>& node : graph.nodes)
        largest = std::max(largest, node->ID);
    ReadLogicInto(graph, data, size, saveFlag, largest);
    graph.RebuildLinks();
    graph.NextFreeId();
    return read;
}

// Loads the bytes as a save into a manager and runs a few updates, in which
// nodes without conditions fire, then saves the state again.
void RunLogicStreamAsSave(const std::uint8_t* data, std::size_t size)
{
    LogicManager manager;
    manager.SetConditionTest([](LogicManager&, const LogicCommand& condition) { return condition.type == 0; });
    manager.SetActionRunner([](LogicManager& target, const LogicCommand& action) {
        if (action.type == 1)
            target.ActivateNode(action.param_int[0]);
        else if (action.type == 2)
            target.DeactivateNode(action.param_int[0]);
        else if (action.type == 3)
            target.RemoveNode(action.param_int[0]);
    });
    MemoryStream stream;
    if (!stream.Open(data, size, OpenMode::kRead) || !manager.ReadState(stream))
        return;
    for (int frame = 0; frame < 3; ++frame)
        manager.Update(0.25f);
    manager.WriteState();
    manager.BuildDebugLines(1, 40);
}

std::uint32_t ReadLogicStream(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t nodes = ReadLogicStreamWithFlag(data, size, false) + ReadLogicStreamWithFlag(data, size, true);
    RunLogicStreamAsSave(data, size);
    LogicTimers::Instance().Clear();
    LogicStorages::Instance().Clear();
    QuestManager::Instance().Clear();
    return nodes;
}

const FuzzReaderRegistration logicStreamRegistration("LogicStream", ReadLogicStream);
} // namespace
