/*
 * Calls the editing functions of a logic graph directly, with no editor or mouse: hit testing,
 * zoom, groups, selection, moving and snapping. The fixture lays out one expanded node whose lines
 * have known positions and a second node that one of its actions names. HitTest is more than a
 * query: it selects the node it hits, toggles icons and expanders and appends commands on the add
 * lines. The result of a call can therefore depend on the calls before it in the same test.
 */
#include "support/ParameterFolderTest.h"

#include "game/logic/LogicGraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr float kEditNodeWidth = 0.1f;
    constexpr float kEditLineHeight = 0.025f;

    // An expanded node at (0.2, 0.1) with one expanded condition of two
    // parameters, a collapsed action of a type that names no node and an
    // expanded action 1 of one parameter. Its lines, 0.025 high, are: the
    // title, the condition and its two parameters, "add condition", the two
    // actions, action 1's parameter and "add action".
    class LogicGraphEditingTest : public ParameterFolderTest
    {
    protected:
        void SetUp() override
        {
            ParameterFolderTest::SetUp();
            PutDocument("Parameters/Editor-Logic-Actions.tml",
                        {{"LOGIC", {{"ID", 1}, {"ParamCount", 1}, {"PName1", std::string("Node")}, {"pType1", 1}}},
                         {"LOGIC", {{"ID", 60}, {"ParamCount", 2}}}},
                        true);
            PutDocument("Parameters/Editor-Logic-Conditions.tml", {{"LOGIC", {{"ID", 10}, {"ParamCount", 2}}}}, true);
            // The definitions must be loaded before any hit test, because the parameter counts
            // decide how many lines an expanded command takes.
            ASSERT_TRUE(graph.actionDefinitions.Load(String("Parameters/Editor-Logic-Actions.tml")));
            ASSERT_TRUE(graph.conditionDefinitions.Load(String("Parameters/Editor-Logic-Conditions.tml")));

            node = AddSized(0.2f, 0.1f);
            node->exp = 1;
            // Sets the counts outright, so the layout does not depend on what a new node starts
            // with.
            node->conditions.resize(1);
            node->conditions[0].type = 10;
            node->actions.resize(2);
            node->actions[0].type = 60;
            node->actions[0].exp = 0;
            node->actions[1].type = 1;
            // The ID the next node added will get, which makes this action name target.
            node->actions[1].param_int[0] = 2;
            target = AddSized(0.6f, 0.1f);
            // Comes last because a link keeps a pointer to its action; resizing the actions
            // afterwards could leave that pointer dangling.
            graph.RebuildLinks();
        }

        // Gives the node its size by hand, as no HUD quad is built here to supply one.
        LogicNode* AddSized(float x, float y)
        {
            LogicNode* added = graph.AddNode(x, y);
            added->width = kEditNodeWidth;
            added->height = kEditLineHeight;
            return added;
        }

        // The middle of the node's line.
        static float LineY(int line) { return 0.1f + kEditLineHeight * (static_cast<float>(line) + 0.5f); }

        LogicGraph graph;
        LogicNode* node = nullptr;
        LogicNode* target = nullptr;
    };
}

TEST_F(LogicGraphEditingTest, EachLineAndAreaOfAnExpandedNodeGivesItsCode)
{
    struct Case
    {
        float gx;
        int line;
        std::int32_t code;
        bool condition;
        bool action;
        std::int32_t param;
    };
    const Case cases[] = {
        {0.25f, 0, LogicHit::kNodeTitle, false, false, 0},
        {0.25f, 1, LogicHit::kConditionLine, true, false, 0},
        {0.25f, 3, LogicHit::kConditionParam, true, false, 1},
        {0.25f, 5, LogicHit::kActionLine, false, true, 0},
        {0.23f, 5, LogicHit::kActionDelay, false, true, 0},
        // Only node-naming actions have a link handle.
        {0.29f, 5, LogicHit::kActionLine, false, true, 0},
        {0.29f, 6, LogicHit::kLinkHandle, false, true, 0},
        {0.25f, 7, LogicHit::kActionParam, false, true, 0},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << "x " << entry.gx << " line " << entry.line);
        // Selected again for every case, to show that hitting one node takes the selection off the
        // other.
        target->selected = true;
        const LogicHit hit = graph.HitTest(entry.gx, LineY(entry.line));
        EXPECT_EQ(hit.code, entry.code);
        EXPECT_EQ(hit.node, node);
        EXPECT_TRUE(node->selected);
        EXPECT_FALSE(target->selected);
        EXPECT_EQ(hit.condition, entry.condition ? &node->conditions[0] : nullptr);
        EXPECT_EQ(hit.action != nullptr, entry.action);
        EXPECT_EQ(hit.param, entry.param);
    }
    EXPECT_EQ(graph.HitTest(0.29f, LineY(6)).action, &node->actions[1]);
    // The delay area leaves the line's expansion as it was.
    EXPECT_EQ(node->actions[0].exp, 0);
    EXPECT_EQ(graph.HitTest(0.25f, LineY(9)).code, LogicHit::kNothing);
}

TEST_F(LogicGraphEditingTest, TitleIconsAndExpandersToggleOnTheSpot)
{
    // kDone says that the graph has already dealt with the hit. The icon at the right end switches
    // the state, so two hits bring it back to inactive.
    EXPECT_EQ(graph.HitTest(0.295f, LineY(0)).code, LogicHit::kDone);
    EXPECT_EQ(node->state, LogicNode::kActive);
    graph.HitTest(0.295f, LineY(0));
    EXPECT_EQ(node->state, LogicNode::kInactive);
    EXPECT_EQ(graph.HitTest(0.28f, LineY(0)).code, LogicHit::kDone);
    EXPECT_EQ(node->doNotDelete, 1);

    EXPECT_EQ(graph.HitTest(0.21f, LineY(1)).code, LogicHit::kDone);
    EXPECT_EQ(node->conditions[0].exp, 0);
    // Without its parameter lines the actions move up by two lines.
    EXPECT_EQ(graph.HitTest(0.25f, LineY(3)).code, LogicHit::kActionLine);

    EXPECT_EQ(graph.HitTest(0.21f, LineY(0)).code, LogicHit::kDone);
    EXPECT_EQ(node->exp, 0);
    // A collapsed node is one line high, and that line now counts as its body, no longer as a
    // title.
    EXPECT_EQ(graph.HitTest(0.25f, LineY(0)).code, LogicHit::kNodeBody);
    EXPECT_EQ(graph.HitTest(0.25f, LineY(1)).code, LogicHit::kNothing);
}

TEST_F(LogicGraphEditingTest, AddLinesAppendCommandsAndKeepTheLinksOnTheActions)
{
    ASSERT_EQ(graph.links.size(), 1u);
    EXPECT_EQ(graph.HitTest(0.25f, LineY(4)).code, LogicHit::kDone);
    ASSERT_EQ(node->conditions.size(), 2u);
    EXPECT_EQ(node->conditions[1].type, 0);

    // The add-action line moved down by the new condition's line.
    EXPECT_EQ(graph.HitTest(0.25f, LineY(9)).code, LogicHit::kDone);
    ASSERT_EQ(node->actions.size(), 3u);
    EXPECT_EQ(node->actions[2].type, 1);
    EXPECT_EQ(node->actions[2].time, 0.0f);
    ASSERT_EQ(graph.links.size(), 1u);
    // Appending may move the actions in memory, so the link has to point at the action's present
    // address. The new action names no node and adds no link.
    EXPECT_EQ(graph.links[0].action, &node->actions[1]);
}

TEST_F(LogicGraphEditingTest, ZoomedOutNodesAreCentredBoxesAndGroupsHaveTheirAreas)
{
    graph.SetZoom(0.5f);
    EXPECT_EQ(target->zoom, 0.5f);
    // A node added later must take over the current zoom too.
    EXPECT_EQ(graph.AddNode(0.0f, 0.0f)->zoom, 0.5f);
    // x = 0.16 is left of the node's position of 0.2 and still hits: zoomed out, the box spreads
    // to both sides of the position.
    EXPECT_EQ(graph.NodeAt(0.16f, 0.095f), node);
    EXPECT_EQ(graph.HitTest(0.16f, 0.095f).code, LogicHit::kNodeBody);
    EXPECT_EQ(graph.NodeAt(0.25f, 0.1f), nullptr);

    LogicGroup* group = graph.AddGroup(0.0f, 0.0f);
    *group = LogicGroup(0.5f, 0.5f, 0.9f, 0.8f);
    struct Case
    {
        float gx;
        float gy;
        std::int32_t code;
    };
    // The corner area lies just inside the bottom right, and the name area does not reach the left
    // part of the top strip: x = 0.7 is the name and 0.59 is not. A point exactly on the left
    // edge, x = 0.5, is outside.
    for (const Case& entry : {Case{0.895f, 0.795f, LogicHit::kGroupCorner}, Case{0.7f, 0.51f, LogicHit::kGroupName},
                              Case{0.59f, 0.51f, LogicHit::kGroupInside}, Case{0.6f, 0.7f, LogicHit::kGroupInside},
                              Case{0.5f, 0.7f, LogicHit::kNothing}})
    {
        SCOPED_TRACE(testing::Message() << entry.gx << ", " << entry.gy);
        const LogicHit hit = graph.HitTest(entry.gx, entry.gy);
        EXPECT_EQ(hit.code, entry.code);
        EXPECT_EQ(hit.group, entry.code == LogicHit::kNothing ? nullptr : group);
    }
    EXPECT_EQ(graph.GroupAt(0.6f, 0.7f), group);
}

TEST_F(LogicGraphEditingTest, TheSelectionIsTheNodesWhosePositionsLieInsideAndMovesTogether)
{
    // Its x equals the right edge of the rectangle used below, so it shows that the edge itself
    // does not count as inside.
    LogicNode* edge = AddSized(0.4f, 0.2f);
    // Selected beforehand to show that the rectangle replaces the old selection and does not add
    // to it.
    target->selected = true;
    graph.SelectInRect(0.0f, 0.0f, 0.4f, 0.4f);
    EXPECT_EQ(graph.CountSelected(), 1);
    EXPECT_TRUE(node->selected);
    EXPECT_FALSE(edge->selected);

    // Shifts by an offset: 0.2 + 0.05 = 0.25 and 0.1 - 0.02 = 0.08. The unselected target stays at
    // 0.6.
    graph.MoveSelected(0.05f, -0.02f);
    EXPECT_FLOAT_EQ(node->x, 0.25f);
    EXPECT_FLOAT_EQ(node->y, 0.08f);
    EXPECT_FLOAT_EQ(target->x, 0.6f);
    graph.ClearSelection();
    EXPECT_EQ(graph.CountSelected(), 0);
}

TEST_F(LogicGraphEditingTest, SnappingRoundsToTheGridOnlyRightOfAndBelowTheOrigin)
{
    node->x = 0.17f;
    node->y = 0.3f;
    // Both results fit a step of 0.11, which is 1.1 node widths: 0.17 is about 1.5 steps and goes
    // up to 2, 0.3 is about 2.7 and goes up to 3.
    node->SnapToGrid();
    EXPECT_FLOAT_EQ(node->x, 0.22f);
    EXPECT_FLOAT_EQ(node->y, 0.33f);

    node->x = -0.17f;
    // Each axis is judged by itself: the negative x is left alone, and y, already on the grid,
    // stays where it is.
    node->SnapToGrid();
    EXPECT_FLOAT_EQ(node->x, -0.17f);
    EXPECT_FLOAT_EQ(node->y, 0.33f);

    // Without a node width there is no grid.
    LogicNode unsized(0.17f, 0.3f);
    unsized.width = 0.0f;
    // The step comes from the width, so a width of 0 must leave the position as it is.
    unsized.SnapToGrid();
    EXPECT_FLOAT_EQ(unsized.x, 0.17f);
}
