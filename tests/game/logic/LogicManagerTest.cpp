/*
 * Tests how the logic manager runs a graph. RebuildLists sorts the nodes into active and finished;
 * each update tests the active nodes, queues the actions of those whose conditions hold, runs the
 * queued actions that are due and then merges a requested logic file. A LogicRecorder installed in
 * the manager supplies the truth of conditions by key and notes what was evaluated and run. Nodes
 * added by hand take no part until RebuildLists is called, and links need RebuildLinks. Timers and
 * storages are shared by the whole process, so the main fixture clears them around every test.
 */
#include "support/GameDataFolderTest.h"
#include "support/LogicRecorder.h"

#include "game/logic/LogicManager.h"
#include "game/logic/LogicStorages.h"
#include "game/logic/LogicTimers.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
    using LogicRanActions = std::vector<std::pair<std::int32_t, std::int32_t>>;

    class LogicManagerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            recorder.InstallInto(manager);
            // Cleared before as well as after each test, so values left by other tests in the same
            // process cannot leak in.
            LogicTimers::Instance().Clear();
            LogicStorages::Instance().Clear();
        }
        void TearDown() override
        {
            LogicTimers::Instance().Clear();
            LogicStorages::Instance().Clear();
        }

        // Returns a pointer the manager's graph owns; it is valid until the node is removed, which
        // for a node without doNotDelete includes firing.
        LogicNode* Add(std::int32_t id, std::int32_t state, std::vector<LogicCommand> conditions,
                       std::vector<LogicCommand> actions, std::int32_t doNotDelete = 0)
        {
            return LogicRecorder::AddNode(manager, id, state, std::move(conditions), std::move(actions), doNotDelete);
        }

        LogicManager manager;
        LogicRecorder recorder;
    };
}

TEST_F(LogicManagerTest, NodesWithoutConditionsFireAtOnceAndOnlyDoNotDeleteNodesStay)
{
    // Node 1 fires and is destroyed, node 2 fires and stays, and node 3, inactive from the start,
    // does not fire.
    Add(1, 1, {}, {LogicRecorder::Action(50, 1)});
    LogicNode* kept = Add(2, 1, {}, {LogicRecorder::Action(50, 2)}, 1);
    Add(3, 0, {}, {LogicRecorder::Action(50, 3)});
    manager.RebuildLists();

    manager.Update(0.1f);
    EXPECT_EQ(recorder.ran, (LogicRanActions{{50, 1}, {50, 2}}));
    ASSERT_EQ(manager.nodes.size(), 2u);
    EXPECT_TRUE(manager.active.empty());
    // Node 3 entered the list in RebuildLists and node 2 joined at the end after firing, so this
    // order differs from that of the nodes.
    EXPECT_EQ(manager.finished, (std::vector<LogicNode*>{manager.nodes[1].get(), kept}));
    EXPECT_EQ(kept->state, LogicNode::kInactive);
}

TEST_F(LogicManagerTest, FirstFailingConditionStopsItsNodeOnly)
{
    recorder.truth = {{1, true}, {2, false}, {3, true}, {4, true}};
    Add(1, 1, {LogicRecorder::Condition(1), LogicRecorder::Condition(2), LogicRecorder::Condition(3)},
        {LogicRecorder::Action(50, 1)});
    Add(2, 1, {LogicRecorder::Condition(4)}, {LogicRecorder::Action(50, 2)});
    manager.RebuildLists();

    manager.Update(0.1f);
    // Key 3 is missing because node 1 stops at key 2, while key 4 shows that the pass goes on to
    // the next node.
    EXPECT_EQ(recorder.evaluated, (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(recorder.ran, (LogicRanActions{{50, 2}}));
    ASSERT_EQ(manager.active.size(), 1u);
    EXPECT_EQ(manager.active[0]->ID, 1);
    // The argument is an index into active, not a node ID.
    EXPECT_FALSE(manager.ConditionsHold(0));

    recorder.truth[2] = true;
    EXPECT_TRUE(manager.ConditionsHold(0));
}

TEST_F(LogicManagerTest, ActionRunsInTheFirstUpdateWhoseSummedFrameTimeReachesItsDelay)
{
    struct DelayCase
    {
        float delay;
        float frame;
        int runsInUpdate;
    };
    // The firing frame's own time counts.
    const DelayCase cases[] = {{0.0f, 0.25f, 1}, {0.25f, 0.25f, 1}, {0.5f, 0.25f, 2}, {0.6f, 0.25f, 3},
                               {1.0f, 0.125f, 8}};
    for (const DelayCase& delayCase : cases)
    {
        SCOPED_TRACE(delayCase.delay);
        // Drops what the case before left behind, so that ID 1 can be used again; the recorder
        // stays installed.
        manager.Clear();
        recorder.ran.clear();
        Add(1, 1, {}, {LogicRecorder::Action(50, 1, delayCase.delay)});
        manager.RebuildLists();
        int update = 0;
        // The bound ends the loop if the action does not run at all, so a failure shows as a wrong
        // count and not as a hang.
        while (recorder.ran.empty() && update < 20)
        {
            manager.Update(delayCase.frame);
            ++update;
        }
        EXPECT_EQ(update, delayCase.runsInUpdate);
        EXPECT_TRUE(manager.pending.empty());
    }
}

TEST_F(LogicManagerTest, ActionsOfOneNodeRunInListOrderAsTheirDelaysAllow)
{
    Add(1, 1, {}, {LogicRecorder::Action(50, 1, 0.5f), LogicRecorder::Action(50, 2), LogicRecorder::Action(50, 3, 0.5f)});
    manager.RebuildLists();
    manager.Update(0.25f);
    // A waiting action does not hold up the ones behind it. When 0.25 + 0.25 reaches 0.5, the
    // first and third run in the same update, in list order.
    EXPECT_EQ(recorder.ran, (LogicRanActions{{50, 2}}));
    manager.Update(0.25f);
    EXPECT_EQ(recorder.ran, (LogicRanActions{{50, 2}, {50, 1}, {50, 3}}));
}

TEST_F(LogicManagerTest, DoNotDeleteNodeActivatedAgainFiresAgain)
{
    recorder.truth[7] = false;
    // Has nothing to wait for, so it fires in the first update, and doNotDelete moves it to
    // finished instead of destroying it.
    Add(1, 1, {}, {}, 1);
    // Node 2 waits for key 7, then activates node 1 again.
    Add(2, 1, {LogicRecorder::Condition(7)}, {LogicRecorder::Action(1, 1)});
    manager.RebuildLists();

    manager.Update(0.1f);
    ASSERT_EQ(manager.finished.size(), 1u);
    recorder.truth[7] = true;
    // Node 2 fires and its action runs within this same update. The node pass is already over by
    // then, so node 1 is active again but untested.
    manager.Update(0.1f);
    // Activated by the pending pass: first tested in the next update.
    ASSERT_EQ(manager.active.size(), 1u);
    EXPECT_EQ(manager.active[0]->ID, 1);
    EXPECT_EQ(manager.active[0]->state, LogicNode::kActive);

    manager.Update(0.1f);
    EXPECT_TRUE(manager.active.empty());
    ASSERT_EQ(manager.finished.size(), 1u);
    EXPECT_EQ(manager.finished[0]->ID, 1);
}

TEST_F(LogicManagerTest, ActivatingActiveOrDeactivatingInactiveNodesChangesNothing)
{
    LogicNode* on = Add(1, 1, {LogicRecorder::Condition(1)}, {});
    LogicNode* off = Add(2, 0, {}, {});
    manager.RebuildLists();
    // The calls repeat a state the node already has or name an ID that does not exist. A node must
    // not enter a list twice, and an unknown ID is ignored.
    manager.ActivateNode(1);
    manager.DeactivateNode(2);
    manager.ActivateNode(99);
    manager.RemoveNode(99);
    EXPECT_EQ(manager.active, std::vector<LogicNode*>{on});
    EXPECT_EQ(manager.finished, std::vector<LogicNode*>{off});

    // Real changes of state move each node to the other list.
    manager.DeactivateNode(1);
    manager.ActivateNode(2);
    EXPECT_EQ(manager.active, std::vector<LogicNode*>{off});
    EXPECT_EQ(manager.finished, std::vector<LogicNode*>{on});
}

TEST_F(LogicManagerTest, DuplicateIdsResolveToTheFirstNode)
{
    LogicNode* first = Add(5, 0, {}, {});
    LogicNode* second = Add(5, 0, {}, {});
    // An action of type 1 names a node by ID, so the link has to choose between the two nodes
    // numbered 5. Links, activation and FindNode must agree on the first, or an action would show
    // one target and act on another.
    Add(6, 0, {}, {LogicRecorder::Action(1, 5)});
    manager.RebuildLists();
    manager.RebuildLinks();
    ASSERT_EQ(manager.links.size(), 1u);
    EXPECT_EQ(manager.links[0].named, first);

    manager.ActivateNode(5);
    EXPECT_EQ(manager.active, std::vector<LogicNode*>{first});
    EXPECT_EQ(manager.FindNode(5), first);
    EXPECT_NE(first, second);
}

TEST_F(LogicManagerTest, RemovingADuplicateIdTakesTheDestroyedNodeOutOfTheListsAndRelinks)
{
    recorder.truth[1] = false;
    LogicNode* first = Add(5, 1, {LogicRecorder::Condition(1)}, {});
    LogicNode* second = Add(5, 1, {LogicRecorder::Condition(1)}, {});
    LogicNode* pointer = Add(6, 0, {}, {LogicRecorder::Action(2, 5)});
    manager.RebuildLists();
    // active becomes [second, first]: the first entry with ID 5 in active
    // is no longer the first node with ID 5 in the graph.
    manager.DeactivateNode(5);
    manager.ActivateNode(5);
    ASSERT_EQ(manager.active, (std::vector<LogicNode*>{second, first}));
    manager.RebuildLinks();

    // The graph destroys its first node with ID 5. The lists must lose that same node, found by
    // pointer: removing the first entry with ID 5 would drop second and leave a dangling pointer
    // to the destroyed one.
    manager.RemoveNode(5);
    EXPECT_EQ(manager.active, std::vector<LogicNode*>{second});
    ASSERT_EQ(manager.nodes.size(), 2u);
    EXPECT_EQ(manager.nodes[0].get(), second);
    ASSERT_EQ(manager.links.size(), 1u);
    EXPECT_EQ(manager.links[0].holder, pointer);
    // The action still names ID 5, which now resolves to the remaining node.
    EXPECT_EQ(manager.links[0].named, second);
    // The node pass walks only live nodes.
    manager.Update(0.1f);
    EXPECT_EQ(recorder.evaluated, (std::vector<std::int32_t>{1}));
}

TEST_F(LogicManagerTest, RebuildListsDropsDiscardedNodesAndKeepsOtherStatesOutOfBothLists)
{
    // State 2 marks a node as discarded, and RebuildLists destroys it. State 0 goes to finished
    // and 1 to active; 7 belongs to neither list, but the node stays in the graph.
    Add(1, 2, {}, {});
    LogicNode* waiting = Add(2, 0, {}, {});
    LogicNode* parked = Add(3, 7, {}, {});
    LogicNode* running = Add(4, 1, {}, {});
    manager.RebuildLists();
    EXPECT_EQ(manager.finished, std::vector<LogicNode*>{waiting});
    EXPECT_EQ(manager.active, std::vector<LogicNode*>{running});
    ASSERT_EQ(manager.nodes.size(), 3u);
    EXPECT_EQ(manager.nodes[1].get(), parked);
}

TEST_F(LogicManagerTest, SaveWithAnActionPendingHalfASecondRestoresItThroughTheExtraNode)
{
    recorder.truth[1] = false;
    // Fires in the first update and is destroyed, which frees ID 3, while its action waits in
    // pending with 1.0 - 0.5 = 0.5 left.
    Add(3, 1, {}, {LogicRecorder::Action(50, 9, 1.0f)});
    Add(1, 0, {}, {});
    Add(2, 1, {LogicRecorder::Condition(1)}, {});
    manager.RebuildLists();
    manager.Update(0.5f);
    ASSERT_EQ(manager.pending.size(), 1u);
    LogicTimers::Instance().Add(4, 2.0f, false);

    // Pending actions are saved inside an extra node that exists just for the write. Making the
    // stream must not disturb the running game, so the checks below look at the manager itself
    // again.
    std::unique_ptr<MemoryStream> saved = manager.WriteState();
    ASSERT_NE(saved, nullptr);
    // The extra node is gone and the pending record is still the manager's.
    // Rebuilt as the active nodes, then the finished ones.
    ASSERT_EQ(manager.nodes.size(), 2u);
    EXPECT_EQ(manager.nodes[0]->ID, 2);
    ASSERT_EQ(manager.pending.size(), 1u);
    EXPECT_FLOAT_EQ(manager.pending[0].time, 0.5f);
    manager.Update(0.5f);
    EXPECT_EQ(recorder.ran, (LogicRanActions{{50, 9}}));

    LogicManager loaded;
    LogicRecorder loadedRecorder;
    loadedRecorder.InstallInto(loaded);
    // The timers are shared by both managers, so they are emptied first; the value 2 found
    // afterwards can only come from the save.
    LogicTimers::Instance().Clear();
    MemoryStream reader;
    ASSERT_TRUE(reader.Open(saved->GetData(), saved->Size(), OpenMode::kRead));
    ASSERT_TRUE(loaded.ReadState(reader));
    EXPECT_FLOAT_EQ(LogicTimers::Instance().GetValue(4), 2.0f);
    // Active node 2, the extra node (ID 3, free again), finished node 1.
    ASSERT_EQ(loaded.active.size(), 2u);
    EXPECT_EQ(loaded.active[0]->ID, 2);
    // The extra node takes the lowest free ID: 1 and 2 are in use, so it gets 3.
    EXPECT_EQ(loaded.active[1]->ID, 3);
    ASSERT_EQ(loaded.finished.size(), 1u);

    loaded.Update(0.25f);
    // The extra node fires in the first update and is destroyed, which takes the nodes from 3 to
    // 2. Its (1, 0) has no delay; the restored action keeps its remaining 0.5 and runs when 0.25 +
    // 0.25 reaches it.
    EXPECT_EQ(loadedRecorder.ran, (LogicRanActions{{1, 0}}));
    EXPECT_EQ(loaded.nodes.size(), 2u);
    loaded.Update(0.25f);
    EXPECT_EQ(loadedRecorder.ran, (LogicRanActions{{1, 0}, {50, 9}}));
}

TEST_F(LogicManagerTest, NodeInNeitherListIsKeptButNotSaved)
{
    Add(1, 1, {LogicRecorder::Condition(1)}, {});
    LogicNode* parked = Add(9, 7, {}, {});
    Add(3, 0, {}, {});
    manager.RebuildLists();

    std::unique_ptr<MemoryStream> saved = manager.WriteState();
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(manager.nodes.size(), 3u);
    // The write rebuilds the nodes as active, finished and then the rest, so the parked node ends
    // up last, but it is not lost.
    EXPECT_EQ(manager.nodes[2].get(), parked);

    LogicGraph copy;
    MemoryStream reader;
    ASSERT_TRUE(reader.Open(saved->GetData(), saved->Size(), OpenMode::kRead));
    ASSERT_TRUE(copy.Read(reader, true, 0));
    std::vector<std::int32_t> ids;
    // The extra node is written even though nothing is pending here. With 1 and 3 in use its ID is
    // 2.
    for (const auto& node : copy.nodes)
        ids.push_back(node->ID);
    // Node 9 is not among them; 2 is the extra node of the pending actions.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3, 2}));
}

TEST_F(LogicManagerTest, BadSaveLeavesTheGraphAsItWas)
{
    LogicNode* kept = Add(1, 1, {LogicRecorder::Condition(1)}, {});
    manager.RebuildLists();
    const std::uint8_t bytes[] = {'4', 'H', 'L', 'G', 0xE9, 0x03, 0, 0, 1, 0, 0};
    MemoryStream reader;
    ASSERT_TRUE(reader.Open(bytes, sizeof bytes, OpenMode::kRead));
    EXPECT_FALSE(manager.ReadState(reader));
    ASSERT_EQ(manager.nodes.size(), 1u);
    // A failed read must leave the old node alive and the active list still pointing at it, not a
    // half-loaded graph.
    EXPECT_EQ(manager.active, std::vector<LogicNode*>{kept});
}

TEST_F(LogicManagerTest, DebugDumpShowsHeadersNodesConditionsAndPendingActions)
{
    using Drawn = std::vector<std::tuple<std::int32_t, std::int32_t, std::string>>;
    // Turns the lines into tuples, so that a whole screen is compared at once. Scrolling moves the
    // node column and leaves the actions column alone: scrolled by 2, the node on row 11 is drawn
    // on row 9. With 13 rows the last is 12, so the node from row 15, due on row 13, gives way to
    // "(down)".
    auto drawn = [this](std::int32_t scroll, std::int32_t rows) {
        Drawn result;
        for (const LogicDebugLine& line : manager.BuildDebugLines(scroll, rows))
            result.emplace_back(line.column, line.row, line.text);
        return result;
    };
    EXPECT_EQ(drawn(0, 60), (Drawn{{0, 9, "----- ACTIVE NODES (0)-----"},
                                   {0, 10, "----- INACTIVE NODES (0)-----"},
                                   {40, 9, "----- ACTIONS (0) -----"}}));

    recorder.truth = {{1, true}, {2, false}};
    Add(4, 1, {LogicRecorder::Condition(1), LogicRecorder::Condition(2)}, {})->SetName("Gate");
    Add(12, 0, {}, {});
    manager.RebuildLists();
    // Put straight into the queue, so no node has to fire; it is drawn as its type and its time
    // with two decimals.
    manager.pending.push_back(LogicRecorder::Action(8, 0, 1.5f));
    // The ID is right-aligned to three places, and the 1 and 0 at the end are the results of the
    // two conditions in order. An inactive node's line has no results.
    const std::string gate = "  4 Gate                   1 0 ";
    EXPECT_EQ(drawn(0, 60), (Drawn{{0, 9, "----- ACTIVE NODES (1)-----"},
                                   {0, 11, gate},
                                   {0, 13, "----- INACTIVE NODES (1)-----"},
                                   {0, 15, " 12 No Name                "},
                                   {40, 9, "----- ACTIONS (1) -----"},
                                   {40, 10, "8 1.50"}}));
    EXPECT_EQ(manager.BuildDebugLines(0, 60)[0].colour, LogicManager::kHeaderColour);

    // Scrolled by two on a screen of 13 rows.
    EXPECT_EQ(drawn(2, 13), (Drawn{{0, 8, "(up)"},
                                   {0, 9, gate},
                                   {0, 11, "----- INACTIVE NODES (1)-----"},
                                   {0, 12, "(down)"},
                                   {40, 9, "----- ACTIONS (1) -----"},
                                   {40, 10, "8 1.50"}}));
}

namespace
{
    // Adds a game data folder to the manager and recorder, so that merging and mission loading can
    // read real logic files.
    class LogicMergeTest : public GameDataFolderTest
    {
    protected:
        void SetUp() override
        {
            GameDataFolderTest::SetUp();
            recorder.InstallInto(manager);
        }
        void PutMergedLogic(std::int32_t number)
        {
            LogicGraph file;
            // The 2 in the first action is a node ID, as type 2 deactivates a node; the 2 in the
            // type 50 action is a plain number. A merge has to shift the first and leave the
            // second.
            LogicRecorder::AddNode(file, 1, 1, {}, {LogicRecorder::Action(2, 2), LogicRecorder::Action(50, 2)});
            LogicRecorder::AddNode(file, 2, 1, {LogicRecorder::Condition(2)}, {});
            std::unique_ptr<MemoryStream> stream = file.Write(false);
            const auto* data = static_cast<const std::uint8_t*>(stream->GetData());
            Put("Logic/Logic" + std::to_string(number) + ".lgc",
                std::vector<std::uint8_t>(data, data + stream->Size()));
        }

        LogicManager manager;
        LogicRecorder recorder;
    };
}

TEST_F(LogicMergeTest, MergeAppendsTheFileAboveTheLargestIdAfterThePendingPass)
{
    PutMergedLogic(8);
    recorder.truth[1] = false;
    LogicRecorder::AddNode(manager, 4, 1, {LogicRecorder::Condition(1)}, {});
    // Action 29 stores its parameter as the number of the file to merge. It runs in the pending
    // pass, so the merge follows within the same update, when node 3 is already gone.
    LogicRecorder::AddNode(manager, 3, 1, {}, {LogicRecorder::Action(29, 8)});
    manager.RebuildLists();

    manager.Update(0.1f);
    EXPECT_EQ(manager.mergeLogicNumber, 0);
    ASSERT_EQ(manager.nodes.size(), 3u);
    // The largest ID left is 4, so the file's nodes 1 and 2 become 5 and 6 and the node reference
    // 2 becomes 6. The parameters of action 50 and of the condition stay at 2.
    EXPECT_EQ(manager.nodes[1]->ID, 5);
    EXPECT_EQ(manager.nodes[1]->actions[0].param_int[0], 6);
    EXPECT_EQ(manager.nodes[1]->actions[1].param_int[0], 2);
    EXPECT_EQ(manager.nodes[2]->ID, 6);
    EXPECT_EQ(manager.nodes[2]->conditions[0].param_int[0], 2);
    ASSERT_EQ(manager.active.size(), 3u);

    // The merged node deactivates its partner, shifted with it.
    manager.Update(0.1f);
    ASSERT_EQ(manager.finished.size(), 1u);
    EXPECT_EQ(manager.finished[0]->ID, 6);
}

TEST_F(LogicMergeTest, MergeIntoAnEmptyGraphUsesOffsetZeroAndAMissingFileOnlyResets)
{
    PutMergedLogic(3);
    manager.mergeLogicNumber = 3;
    manager.Update(0.1f);
    ASSERT_EQ(manager.nodes.size(), 2u);
    // With no nodes there is no largest ID, so the file keeps its own numbering.
    EXPECT_EQ(manager.nodes[0]->ID, 1);
    EXPECT_EQ(manager.active.size(), 2u);

    manager.mergeLogicNumber = 77;
    // A frame time of 0 still runs the node pass. Node 1 has no conditions, so it fires and is
    // destroyed: that, and not the missing file, takes the count from 2 to 1.
    manager.Update(0.0f);
    EXPECT_EQ(manager.mergeLogicNumber, 0);
    EXPECT_EQ(manager.nodes.size(), 1u);
}

TEST_F(LogicMergeTest, LoadMissionReadsTheShippedFileAndAMissingOneKeepsTheGraph)
{
    PutMergedLogic(30);
    // Names itself, so the graph holds a link that would dangle after the load.
    LogicRecorder::AddNode(manager, 1, 1, {}, {LogicRecorder::Action(1, 1)});
    manager.RebuildLinks();
    ASSERT_EQ(manager.links.size(), 1u);
    // Replaces the graph and its lists but leaves the links empty, even though an action in the
    // file names node 2; RebuildLinks is a separate step.
    ASSERT_TRUE(manager.LoadMission(30));
    EXPECT_EQ(manager.active.size(), 2u);
    // No link is left pointing at the node the load dropped.
    EXPECT_TRUE(manager.links.empty());
    // A missing file is reported by the return value, and the mission loaded before stays in place
    // and running.
    EXPECT_FALSE(manager.LoadMission(31));
    EXPECT_EQ(manager.nodes.size(), 2u);
    EXPECT_EQ(manager.active.size(), 2u);
}
