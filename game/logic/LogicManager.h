#pragma once

#include "game/logic/LogicGraph.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LogicManager;

// Whether one condition holds, and running one action; the mission's
// condition and action types are installed by whoever runs the mission.
using LogicConditionTest = std::function<bool(LogicManager&, const LogicCommand&)>;
using LogicActionRunner = std::function<void(LogicManager&, const LogicCommand&)>;

// One line of the logic debug display.
struct LogicDebugLine
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::uint32_t colour = 0;
    std::string text;
};

// The game's mission graph: every update tests the active nodes, queues the
// actions of those that fire and runs each queued action once its delay has
// passed.
class LogicManager : public LogicGraph
{
public:
    // The debug display's colours and rows.
    static constexpr std::uint32_t kHeaderColour = 0xFF00FFFF;
    static constexpr std::uint32_t kNodeColour = 0xFFFFFFFF;
    static constexpr std::uint32_t kScrollColour = 0xFFFF00FF;
    static constexpr std::uint32_t kPendingColour = 0xFF0000FF;
    static constexpr std::int32_t kFirstDebugRow = 9;
    static constexpr std::int32_t kPendingColumn = 40;

    static LogicManager& Instance();

    // Without a condition test no condition holds; without an action runner
    // actions do nothing.
    void SetConditionTest(LogicConditionTest test) { conditionTest_ = std::move(test); }
    void SetActionRunner(LogicActionRunner runner) { actionRunner_ = std::move(runner); }

    // The node pass, the pending pass, then the merge of a logic file that
    // an action asked for.
    void Update(float seconds);
    // Queues copies of the actions of the active node at that position.
    void FireNode(std::size_t index);
    // Look-ups take the first node with the ID; an unknown ID does nothing.
    void ActivateNode(std::int32_t id);
    void DeactivateNode(std::int32_t id);
    void RemoveNode(std::int32_t id);
    // Writes the list membership into the nodes' states and empties both.
    void StoreListStates();
    // Fills both lists from the node states, dropping discarded nodes.
    void RebuildLists();
    void Clear() override;
    // The shipped logic file, or the saved copy; a missing or unreadable
    // file leaves the graph as it was.
    bool LoadMission(std::int32_t number);
    bool LoadSaved(std::int32_t number);
    // The logic part of a save game, with the pending actions carried in an
    // extra active node that queues them again when it fires after loading;
    // null when no stream could be opened.
    std::unique_ptr<MemoryStream> WriteState();
    // False, with the graph as it was, for a stream that is not whole.
    bool ReadState(Stream& stream);
    bool SaveWithPending(std::int32_t number);
    // True when every condition of the active node at that position holds.
    bool ConditionsHold(std::size_t index);

    // Draws the active, inactive and pending lines into the renderer's
    // debug text, scrolled by that many lines; nothing without a renderer.
    void DumpDebug(std::int32_t scroll);
    // The debug display's lines for a screen of that many rows.
    std::vector<LogicDebugLine> BuildDebugLines(std::int32_t scroll, std::int32_t rows);

    std::vector<LogicNode*> active;
    std::vector<LogicNode*> finished;
    // Copies of fired actions, their time the delay left.
    std::vector<LogicCommand> pending;
    // Set by an action; the logic file of that number is merged into the
    // graph at the end of the update.
    std::int32_t mergeLogicNumber = 0;

private:
    bool Holds(const LogicCommand& condition);
    void MergeRequested();
    // Reads through read into an empty node list; the old nodes come back
    // when it fails.
    bool ReplaceNodes(const std::function<bool()>& read);
    // Puts the listed nodes, active ones first, into the node list and
    // returns the rest; adds the extra node of the pending actions.
    std::vector<std::unique_ptr<LogicNode>> PrepareStateNodes();
    void RestoreStateNodes(std::vector<std::unique_ptr<LogicNode>> unlisted);

    LogicConditionTest conditionTest_;
    LogicActionRunner actionRunner_;
};
