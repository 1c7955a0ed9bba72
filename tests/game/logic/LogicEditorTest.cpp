/*
 * Drives the logic editor one frame at a time and checks the graph it edits. The main fixture
 * writes definition files and a small logic file, loads them through Init and lays two nodes out
 * by hand. A test then feeds pointer, button and wheel events, or sets the editor's command field,
 * runs an update and reads the editor's state, input box, menu and nodes. What a point hits
 * depends on the lines open above it, so the tests compute positions from line and row numbers. A
 * second fixture covers saving, with no mouse and no definition files.
 */
#include "support/ParameterFolderTest.h"
#include "support/SaveFolderSandbox.h"

#include "game/logic/LogicEditor.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "input/InputManager.h"
#include "input/Mouse.h"
#include "ui/Canvas2D.h"
#include "ui/FontManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    // The size HUD quad 1 gives a node: 192 / 1920 = 0.1 and 48 / 1920 = 0.025. SetUp compares
    // both exactly, so a change to the quad has to be repeated here.
    constexpr float kEditorTestWidth = 0.1f;
    constexpr float kEditorTestLine = 0.025f;
    constexpr float kEditorTestFrame = 0.016f;

    // The editor on a 1000 x 500 screen, so a pixel is a thousandth of a
    // screen unit both ways, over logic file 5: node 1 at (0.2, 0.1),
    // expanded, with condition 10 (a listed and a typed parameter), action 1
    // (one typed parameter) and action 60 (a float and a parameter of no
    // kind), and node 2, collapsed, at (0.6, 0.1). Every command loads
    // expanded, so node 1's lines are: the title, the condition and its two
    // parameters, "add condition", action 1 and its parameter, action 60 and
    // its two parameters, and "add action".
    class LogicEditorTest : public ParameterFolderTest
    {
    protected:
        void SetUp() override
        {
            ParameterFolderTest::SetUp();
            // List 0 holds the group names of the type menu. Action 1 names group 1, so it is
            // filed under "Nodes"; action 60 names no group.
            PutDocument("Parameters/Editor-Logic-Actions.tml",
                        {{"LIST", {{"ListID", 0}, {"Value", 0}, {"Text", std::string("Misc")}}},
                         {"LIST", {{"ListID", 0}, {"Value", 1}, {"Text", std::string("Nodes")}}},
                         {"LOGIC",
                          {{"ID", 1}, {"group", 1}, {"ParamCount", 1}, {"Name", std::string("Activate")},
                           {"pType1", 1}}},
                         {"LOGIC",
                          {{"ID", 60}, {"ParamCount", 2}, {"Name", std::string("Wait")}, {"pType1", 2},
                           {"pType2", 5}}}},
                        true);
            // The first parameter takes its values from list 7 and opens a menu; the second has no
            // list. The values 3 and 4 differ from the row numbers 0 and 1, so a test can tell a
            // stored value from a stored row.
            PutDocument("Parameters/Editor-Logic-Conditions.tml",
                        {{"LOGIC", {{"ID", 10}, {"ParamCount", 2}, {"pType1", 1}, {"pList1", 7}, {"pType2", 1}}},
                         {"LIST", {{"ListID", 7}, {"Value", 3}, {"Text", std::string("Three")}}},
                         {"LIST", {{"ListID", 7}, {"Value", 4}, {"Text", std::string("Four")}}}},
                        true);
            // Has to be on disk before Init, which loads logic file 5.
            PutLogicFile();
            // HUD quad 1 sizes the nodes and the menu's rows: 192 x 48
            // reference pixels, a 1920th each.
            const std::vector<std::uint8_t> quad =
                WriteParameterDocument({{"QUAD", {{"ID", 1}, {"w", 192.0f}, {"h", 48.0f}}}}, false);
            // The database must hold the quad before Build, and Build must come before the
            // editor's Init, because the node size is expected to be right as soon as the file is
            // loaded.
            ParameterDatabase::Instance().ReadBytes(quad.data(), quad.size(), false, true);
            HudQuads::Instance().Build(1920, 1080);

            // Kept as a raw pointer so that Frame can feed events to it; the fixture does not
            // delete it after handing it to the input manager.
            mouse = new Mouse;
            ASSERT_TRUE(input.AddDevice(mouse));
            mouse->Init();
            editor.Init(1000, 500, 5, input);
            ASSERT_EQ(editor.Graph().nodes.size(), 2u);
            // Borrowed from the graph, which owns its nodes. The pointer to a node dangles once
            // that node is deleted, as happens to second in the delete test.
            first = editor.Graph().nodes[0].get();
            second = editor.Graph().nodes[1].get();
            // The stream written keeps no layout.
            ASSERT_EQ(first->width, kEditorTestWidth);
            ASSERT_EQ(first->height, kEditorTestLine);
            // Set after the load, since the file could not carry these values. Every position used
            // in the tests follows from them.
            first->x = 0.2f;
            first->y = 0.1f;
            first->exp = 1;
            second->x = 0.6f;
            second->y = 0.1f;
        }
        void TearDown() override
        {
            // The editor closes while the quads, the parameter database, the fonts and the canvas
            // still exist; the base fixture, set up first, is torn down last.
            editor.Close();
            HudQuads::Instance().Clear();
            ParameterDatabase::Destroy();
            DestroyFontManager();
            Canvas2D::DeleteInstance();
            ParameterFolderTest::TearDown();
        }

        // Builds the file with the graph's own writer, so it follows the format the loader reads.
        // A new node already has one condition and one action, hence the direct use of index 0.
        // The delay of 2 is the text "2.00" the delay test expects.
        void PutLogicFile() const
        {
            LogicGraph graph;
            LogicNode* node = graph.AddNode(0.0f, 0.0f);
            node->conditions[0].type = 10;
            node->actions[0].time = 2.0f;
            node->actions.emplace_back().type = 60;
            graph.AddNode(0.0f, 0.0f);
            const std::unique_ptr<MemoryStream> stream = graph.Write(false);
            // Points into the stream's memory, so the copy into the vector must be made before the
            // stream goes out of scope.
            const auto* bytes = static_cast<const std::uint8_t*>(stream->GetData());
            Put("Logic/Logic5.lgc", std::vector<std::uint8_t>(bytes, bytes + stream->Size()));
        }

        // One frame with the pointer at (x, y) in screen units.
        void Frame(float x, float y, bool left, bool right = false, float wheel = 0.0f)
        {
            // Both axes are scaled by the screen's width, so y runs from 0 to 0.5 and the centre
            // of the screen is (0.5, 0.25).
            mouse->OnMove(x * 1000.0f, y * 1000.0f, 0.0f, 0.0f);
            mouse->OnButton(left ? Mouse::kHeld : Mouse::kReleased, 1);
            mouse->OnButton(right ? Mouse::kHeld : Mouse::kReleased, 2);
            if (wheel != 0.0f)
                mouse->OnWheel(Mouse::kWheelVertical, wheel);
            // The editor runs before the mouse's own update, so it works on the events just fed
            // in.
            editor.Update(kEditorTestFrame);
            mouse->Update(kEditorTestFrame);
        }
        // The second frame releases the button; without it the next press would look like the same
        // one still held.
        void Click(float x, float y)
        {
            Frame(x, y, true);
            Frame(x, y, false);
        }
        // The middle of node 1's line.
        static float Line(int line) { return 0.1f + kEditorTestLine * (static_cast<float>(line) + 0.5f); }
        // The middle of the menu's row, the menu opened at (x, y).
        static float Row(float y, int row) { return y + kEditorTestLine * (static_cast<float>(row) + 0.5f); }

        // Declared before the editor, so it is destroyed after it: the editor was initialised with
        // this manager.
        InputManager input;
        Mouse* mouse = nullptr;
        LogicEditor editor;
        // Null until SetUp has loaded the file.
        LogicNode* first = nullptr;
        LogicNode* second = nullptr;
    };

    // Gives the bytes the graph would be saved as. Taking the length from the stream keeps zero
    // bytes, which a plain C string would stop at.
    std::string LogicEditorStreamText(const LogicGraph& graph)
    {
        const std::unique_ptr<MemoryStream> stream = graph.Write(false);
        const auto* bytes = static_cast<const char*>(stream->GetData());
        return std::string(bytes, bytes + stream->Size());
    }

    // The editor over a shipped logic file, with no definition files.
    class LogicEditorSaveTest : public SaveFolderSandbox
    {
    protected:
        void TearDown() override
        {
            editor.Close();
            DestroyFontManager();
            Canvas2D::DeleteInstance();
        }

        InputManager input;
        LogicEditor editor;
    };
}

TEST_F(LogicEditorTest, TheWheelZoomsAboutTheScreenCentreWithinItsLimits)
{
    // One notch takes the zoom from 1 to 0.9. To hold the centre still, panX must become 0.5 * 0.9
    // - 0.5 = -0.05 and panY 0.25 * 0.9 - 0.25 = -0.025.
    Frame(0.5f, 0.25f, false, false, -1.0f);
    EXPECT_FLOAT_EQ(editor.zoom, 0.9f);
    EXPECT_FLOAT_EQ(first->zoom, 0.9f);
    // The graph point at the centre before is still there.
    EXPECT_NEAR((editor.panX + 0.5f) / editor.zoom, 0.5f, 1e-6f);
    EXPECT_NEAR((editor.panY + 0.25f) / editor.zoom, 0.25f, 1e-6f);

    // More notches than the range has room for, so the zoom must stop at its lower limit.
    for (int frame = 0; frame < 12; ++frame)
        Frame(0.5f, 0.25f, false, false, -1.0f);
    EXPECT_FLOAT_EQ(editor.zoom, LogicEditor::kMinZoom);
    // A single large step has to be clamped as well. With the centre held, a pan of 0 again means
    // that the steps beyond the lower limit did not shift the view.
    Frame(0.5f, 0.25f, false, false, 30.0f);
    EXPECT_FLOAT_EQ(editor.zoom, LogicEditor::kMaxZoom);
    EXPECT_NEAR(editor.panX, 0.0f, 1e-5f);
    EXPECT_NEAR(editor.panY, 0.0f, 1e-5f);
}

TEST_F(LogicEditorTest, AClickInTheDelayAreaEditsTheDelayAndLeavesTheExpansion)
{
    Click(0.23f, Line(5));
    EXPECT_EQ(editor.state, LogicEditor::kDelayInput);
    EXPECT_EQ(editor.inputBox.GetText(), "2.00");
    // Removes the four characters of "2.00", so the typed 7 stands alone and is read as 7.0.
    for (int count = 0; count < 4; ++count)
        editor.inputBox.Backspace();
    editor.inputBox.TypeChar('7');
    // A click anywhere ends the typing.
    Frame(0.8f, 0.4f, true);

    EXPECT_EQ(editor.state, LogicEditor::kIdle);
    EXPECT_FLOAT_EQ(first->actions[0].time, 7.0f);
    EXPECT_EQ(first->actions[0].exp, 1);
    EXPECT_TRUE(editor.dirty);
}

TEST_F(LogicEditorTest, ALinkDraggedOntoItsOwnNodeChangesNothingAndOntoAnotherNamesIt)
{
    // Node 1 spans x 0.2 to 0.3, and the link handle is at the right end of the action's line. The
    // press starts the drag, the held frame carries it and the release decides the target.
    Frame(0.295f, Line(5), true);
    EXPECT_EQ(editor.state, LogicEditor::kLinkDrag);
    Frame(0.25f, Line(0), true);
    Frame(0.25f, Line(0), false);
    EXPECT_EQ(editor.state, LogicEditor::kIdle);
    EXPECT_EQ(first->actions[0].param_int[0], 0);
    EXPECT_FALSE(editor.dirty);
    EXPECT_TRUE(editor.Graph().links.empty());

    // The same drag, released inside node 2, which covers 0.6 to 0.7 across and 0.1 to 0.125 down.
    // The action's parameter receives the node's ID and the links are brought up to date.
    Frame(0.295f, Line(5), true);
    Frame(0.65f, 0.11f, true);
    Frame(0.65f, 0.11f, false);
    EXPECT_EQ(first->actions[0].param_int[0], second->ID);
    ASSERT_EQ(editor.Graph().links.size(), 1u);
    EXPECT_EQ(editor.Graph().links[0].action, &first->actions[0]);
}

TEST_F(LogicEditorTest, DeleteTakesOnlyTheNodeLastHitAndAddPlacesANewNodeInView)
{
    // A command is a request for the next update, which carries it out and resets the field to 0.
    // With no node selected, deleting changes nothing and does not mark the graph as dirty.
    editor.command = LogicEditor::kCommandDelete;
    Frame(0.8f, 0.4f, false);
    EXPECT_EQ(editor.Graph().nodes.size(), 2u);
    EXPECT_FALSE(editor.dirty);
    EXPECT_EQ(editor.command, 0);

    // Dragging node 2 selects it.
    Frame(0.65f, 0.11f, true);
    // The node moves by the pointer's step, 0.01, and not to the pointer itself, so 0.6 becomes
    // 0.61.
    Frame(0.66f, 0.12f, true);
    Frame(0.66f, 0.12f, false);
    EXPECT_FLOAT_EQ(second->x, 0.61f);
    editor.command = LogicEditor::kCommandDelete;
    Frame(0.66f, 0.12f, false);
    ASSERT_EQ(editor.Graph().nodes.size(), 1u);
    EXPECT_EQ(editor.Graph().nodes[0].get(), first);
    // Has to be cleared with the node, or a second delete would work on freed memory.
    EXPECT_EQ(editor.selectedNode, nullptr);

    // The pointer is at x = 0.66 but the node appears at 0.2, so its place does not come from the
    // pointer.
    editor.command = LogicEditor::kCommandAdd;
    Frame(0.66f, 0.12f, false);
    ASSERT_EQ(editor.Graph().nodes.size(), 2u);
    EXPECT_FLOAT_EQ(editor.Graph().nodes[1]->x, 0.2f);
}

TEST_F(LogicEditorTest, ParametersOpenTheirListTheirInputOrNothing)
{
    // A parameter of no kind and no list leaves the editor idle.
    Click(0.25f, Line(9));
    EXPECT_EQ(editor.state, LogicEditor::kIdle);
    EXPECT_FALSE(editor.inputBox.IsActive());

    Click(0.25f, Line(8));
    EXPECT_EQ(editor.state, LogicEditor::kActionNumberInput);
    EXPECT_EQ(editor.inputBox.GetText(), "0.00");
    // Typing appends to the text already there: "0.00" becomes "0.005", which the click outside
    // then stores as 0.005.
    editor.inputBox.TypeChar('5');
    Frame(0.8f, 0.4f, true);
    Frame(0.8f, 0.4f, false);
    EXPECT_EQ(editor.state, LogicEditor::kIdle);
    EXPECT_FLOAT_EQ(first->actions[1].param_float[0], 0.005f);

    // The menu opens with its top at the clicked point, here y = 0.1625, so the middle of row 1 is
    // 0.1625 + 0.025 * 1.5 = 0.2.
    const float menuY = Line(2);
    Click(0.25f, menuY);
    ASSERT_EQ(editor.state, LogicEditor::kConditionValueMenu);
    ASSERT_EQ(editor.menu.root.GetChildCount(), 2);
    Frame(0.26f, Row(menuY, 1), false);
    // The press alone picks the row and closes the menu. Row 1 is "Four", so the value stored is
    // 4.
    Frame(0.26f, Row(menuY, 1), true);
    EXPECT_EQ(editor.state, LogicEditor::kIdle);
    EXPECT_EQ(first->conditions[0].param_int[0], 4);
    EXPECT_FALSE(editor.menu.IsOpen());
}

TEST_F(LogicEditorTest, TheTypeMenuGroupsTheDefinitionsAndSetsThePickedType)
{
    const float menuY = Line(7);
    Click(0.25f, menuY);
    ASSERT_EQ(editor.state, LogicEditor::kActionTypeMenu);
    // The group "Nodes" and the ungrouped "Wait"; the list's "Misc" gets no row.
    ASSERT_EQ(editor.menu.root.GetChildCount(), 2);
    EXPECT_STREQ(editor.menu.root.GetChild(0)->name.CStr(), "Nodes");
    EXPECT_STREQ(editor.menu.root.GetChild(1)->name.CStr(), "Wait");

    // Hovering the group opens its submenu beside it.
    Frame(0.26f, Row(menuY, 0), false);
    // The submenu starts one menu width further right, level with the group's row, so adding 0.1
    // to x reaches its first entry, action 1.
    Frame(0.26f + kEditorTestWidth, Row(menuY, 0), false);
    Frame(0.26f + kEditorTestWidth, Row(menuY, 0), true);
    EXPECT_EQ(editor.state, LogicEditor::kIdle);
    EXPECT_EQ(first->actions[1].type, 1);
    EXPECT_TRUE(editor.dirty);
}

TEST_F(LogicEditorSaveTest, SavingWritesTheSaveFolderCopyAndLeavesTheShippedFile)
{
    LogicGraph shipped;
    shipped.AddNode(0.0f, 0.0f);
    const std::string shippedText = LogicEditorStreamText(shipped);
    WriteFile(RootPath("Logic/Logic4.lgc"), shippedText);
    editor.Init(1000, 500, 4, input);
    ASSERT_EQ(editor.Graph().nodes.size(), 1u);
    // With no definition file a name lookup still gives a usable text, so the editor can open and
    // save the graph.
    EXPECT_STREQ(editor.Graph().actionDefinitions.GetName(1), LogicDefinitionTable::kInvalidName);

    editor.command = LogicEditor::kCommandAdd;
    // Commands need no pointer event, so the update is called directly.
    editor.Update(kEditorTestFrame);
    EXPECT_TRUE(editor.dirty);
    editor.command = LogicEditor::kCommandSave;
    editor.Update(kEditorTestFrame);

    EXPECT_FALSE(editor.dirty);
    // Loading reads the shipped file, but saving goes to the save folder. The copy must match,
    // byte for byte, what the graph writes now, with the added node in it.
    EXPECT_EQ(ReadFile(RootPath("Logic/Logic4.lgc")), shippedText);
    EXPECT_EQ(ReadFile(SavePath("savegames/Logic4.lgc")), LogicEditorStreamText(editor.Graph()));
    EXPECT_EQ(editor.Graph().nodes.size(), 2u);
}
