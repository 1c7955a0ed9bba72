/*
 * Checks what the logic editor draws by reading back the quads, texts and line vertices that the
 * painter, canvas and layer have recorded. A test sets up nodes and editor fields directly, calls
 * Draw and compares positions, which are fractions of the screen, with values worked out from the
 * size of the HUD quad. Recordings pile up from one Draw to the next, so a test that draws again
 * first clears them or compares counts.
 */
#include "support/InterfaceDrawingTest.h"
#include "support/LayerVertices.h"
#include "support/ParameterFileWriter.h"

#include "game/logic/LogicEditor.h"
#include "game/logic/LogicGraphPainter.h"
#include "game/world/ParameterDatabase.h"

#include "input/InputManager.h"
#include "input/Mouse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    constexpr float kDrawTolerance = 1e-5f;
    // HUD quad 1 is 192 x 48 reference pixels, a 1920th each.
    constexpr float kDrawWidth = 0.1f;
    // 48 / 1920 = 0.025: the height is divided by the reference width too, not by 1080.
    constexpr float kDrawLine = 0.025f;

    // The editor drawing an empty logic file on the recording canvas, its
    // fonts the mono face under the editor's font name.
    class LogicEditorDrawingTest : public InterfaceDrawingTest
    {
    protected:
        void SetUp() override
        {
            InterfaceDrawingTest::SetUp();
            std::filesystem::copy_file(TOLV_DEJAVU_SANS_MONO, folder_.PathOf("Fonts/arial.ttf"));
            // The quad's record goes into the database first, and HudQuads is then built from it.
            // Nodes take their width from this quad, so it must be there before a test adds one.
            const std::vector<std::uint8_t> quad =
                WriteParameterDocument({{"QUAD", {{"ID", 1}, {"w", 192.0f}, {"h", 48.0f}}}}, false);
            ParameterDatabase::Instance().ReadBytes(quad.data(), quad.size(), false, true);
            HudQuads::Instance().Build(1920, 1080);
            mouse = new Mouse;
            ASSERT_TRUE(input.AddDevice(mouse));
            mouse->Init();
            // The 3 picks the logic file, which the editor shows as logic3.tml.
            editor.Init(kScreenWidth, kScreenHeight, 3, input);
        }
        void TearDown() override
        {
            // One test closes the editor itself, so this can be the second Close. The quads and
            // the database go after the editor, and the base fixture last.
            editor.Close();
            HudQuads::Instance().Clear();
            ParameterDatabase::Destroy();
            InterfaceDrawingTest::TearDown();
        }

        // Gives the first text that matches in full, or null. The pointer leads into
        // canvas_->texts and must not be used once that list is cleared.
        const InterfaceDrawnText* FindText(const std::u16string& text) const
        {
            for (const InterfaceDrawnText& drawn : canvas_->texts)
            {
                if (drawn.text == text)
                    return &drawn;
            }
            return nullptr;
        }
        // The two ends of every line drawn in the colour, in screen units:
        // a reference line shows how the layer scales them.
        std::vector<Layer2DVertex> LineEnds(std::uint32_t colour, float& scale)
        {
            const Vector4 marker = UnpackLayer2DColour(0xFF00FF00u);
            // Both ends lie at 0.5, so a marker vertex divided by 0.5 gives the factor from screen
            // units to layer units, for instance 960 / 0.5 = 1920. The marker is green so that it
            // is not mistaken for the colour searched.
            Canvas2D::Instance()->DrawLine(0.5f, 0.5f, &marker, 0.5f, 0.5f, &marker);
            std::vector<Layer2DVertex> ends;
            // Unpacked and packed again, so that the colour goes through the same rounding as the
            // drawn vertices it is compared with.
            const std::uint32_t packed = PackLayer2DColour(UnpackLayer2DColour(colour));
            scale = 0.0f;
            // Reads the whole current layer, including lines left from earlier calls of Draw. The
            // scale stays 0 if the marker was not found, which a caller should check before
            // dividing by it.
            for (const Layer2DVertex& vertex : FrameVertices(*canvas_->GetCurrentLayer()))
            {
                if (vertex.colour == packed)
                    ends.push_back(vertex);
                else if (vertex.colour == PackLayer2DColour(marker))
                    scale = vertex.position[0] / 0.5f;
            }
            return ends;
        }

        InputManager input;
        Mouse* mouse = nullptr;
        LogicEditor editor;
    };
}

TEST_F(LogicEditorDrawingTest, ANodeDrawsItsBoxAndTitleAtThePannedPositionAndItsIdWhenZoomedOut)
{
    LogicNode* node = editor.Graph().AddNode(0.3f, 0.2f);
    ASSERT_EQ(node->width, kDrawWidth);
    // The pan is taken off the position: 0.3 - 0.1 = 0.2 and 0.2 - 0.05 = 0.15.
    editor.panX = 0.1f;
    editor.panY = 0.05f;
    editor.Draw();

    ASSERT_EQ(painter_.quads.size(), 1u);
    EXPECT_NEAR(painter_.quads[0].position.x, 0.2f, kDrawTolerance);
    EXPECT_NEAR(painter_.quads[0].position.y, 0.15f, kDrawTolerance);
    // Depth 5 is for a node that is not selected; a selected one is drawn at 2.
    EXPECT_EQ(painter_.quads[0].depth, 5u);
    const InterfaceDrawnText* title = FindText(u"1: Logic");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->x, 0.2f + kDrawWidth * 0.5f, kDrawTolerance);
    EXPECT_NEAR(title->y, 0.15f + kDrawLine * 0.5f, kDrawTolerance);
    EXPECT_EQ(title->flags, LogicGraphPainter::kCentred);
    ExpectSameVector(title->colour, UnpackLayer2DColour(LogicGraphPainter::kNodeTextColour));

    // Zoomed out the node is its ID in a box centred on its position.
    painter_.quads.clear();
    canvas_->texts.clear();
    editor.zoom = 0.5f;
    // The editor and the graph each keep a zoom, so both are set.
    editor.Graph().SetZoom(0.5f);
    editor.panX = 0.0f;
    editor.panY = 0.0f;
    editor.Draw();
    ASSERT_EQ(painter_.quads.size(), 1u);
    // The position scales to 0.3 * 0.5 = 0.15 and 0.2 * 0.5 = 0.1. The box shrinks to 0.05 by
    // 0.0125 and its corner lies half of that to the left and above, at 0.125 and 0.09375.
    EXPECT_NEAR(painter_.quads[0].position.x, 0.15f - kDrawWidth * 0.25f, kDrawTolerance);
    EXPECT_NEAR(painter_.quads[0].position.y, 0.1f - kDrawLine * 0.25f, kDrawTolerance);
    const InterfaceDrawnText* id = FindText(u"1");
    ASSERT_NE(id, nullptr);
    EXPECT_NEAR(id->x, 0.15f, kDrawTolerance);
    EXPECT_NEAR(id->y, 0.1f, kDrawTolerance);
    EXPECT_EQ(FindText(u"1: Logic"), nullptr);
}

TEST_F(LogicEditorDrawingTest, AnExpandedSelectedNodeDrawsEveryLineInFrontInBlack)
{
    LogicNode* node = editor.Graph().AddNode(0.2f, 0.1f);
    node->selected = true;
    node->exp = 1;
    node->actions[0].time = 2.0f;
    node->actions[0].param_int[0] = 7;
    editor.Draw();

    // The title, the type-0 condition, its add line, the action and its add
    // line; no definitions are loaded.
    ASSERT_EQ(painter_.quads.size(), 5u);
    for (std::size_t line = 0; line < painter_.quads.size(); ++line)
    {
        // Lines follow each other without a gap, 0.025 apart: 0.1, 0.125, 0.15, 0.175 and 0.2.
        EXPECT_NEAR(painter_.quads[line].position.y, 0.1f + kDrawLine * static_cast<float>(line), kDrawTolerance);
        EXPECT_EQ(painter_.quads[line].depth, 2u);
    }
    // FindText compares whole strings, so the space at the end of this title counts.
    const InterfaceDrawnText* title = FindText(u"1: Logic ");
    ASSERT_NE(title, nullptr);
    ExpectSameVector(title->colour, UnpackLayer2DColour(LogicGraphPainter::kBlack));
    ASSERT_NE(FindText(u"! INVALID Action !"), nullptr);
    ASSERT_NE(FindText(u"[+Add condition]"), nullptr);
    // The time stands in front of the name. With no definitions loaded, the action shows the
    // fallback name and its parameter 7 does not appear.
    const InterfaceDrawnText* action = FindText(u"2.0  ! INVALID Action !");
    ASSERT_NE(action, nullptr);
    EXPECT_NEAR(action->x, 0.22f, kDrawTolerance);
    // The action is the fourth line, so its middle is 3.5 lines below the top of the node: 0.1 +
    // 0.0875 = 0.1875.
    EXPECT_NEAR(action->y, 0.1f + kDrawLine * 3.5f, kDrawTolerance);
    EXPECT_EQ(action->flags, LogicGraphPainter::kLeftMiddle);
    const InterfaceDrawnText* add = FindText(u"[+Add action]");
    ASSERT_NE(add, nullptr);
    EXPECT_NEAR(add->y, 0.1f + kDrawLine * 4.5f, kDrawTolerance);
}

TEST_F(LogicEditorDrawingTest, ALinkRunsFromItsActionLineToTheNamedNodesTitleAndDarkensWithASelection)
{
    LogicGraph& graph = editor.Graph();
    LogicNode* holder = graph.AddNode(0.2f, 0.1f);
    LogicNode* named = graph.AddNode(0.6f, 0.3f);
    holder->exp = 1;
    holder->actions[0].param_int[0] = named->ID;
    // Links are derived from the action parameters, so they have to be rebuilt after the ID has
    // been written into one.
    graph.RebuildLinks();
    ASSERT_EQ(graph.links.size(), 1u);
    editor.Draw();

    float scale = 0.0f;
    std::vector<Layer2DVertex> ends = LineEnds(LogicGraphPainter::kLinkColour, scale);
    ASSERT_GT(scale, 0.0f);
    ASSERT_EQ(ends.size(), 2u);
    // The link leaves the right edge of the action's line at (0.3, 0.1875) and meets the left edge
    // of the other node at the middle of its title, (0.6, 0.3125). One scale serves both axes.
    EXPECT_NEAR(ends[0].position[0] / scale, 0.2f + kDrawWidth, kDrawTolerance);
    EXPECT_NEAR(ends[0].position[1] / scale, 0.1f + kDrawLine * 3.5f, kDrawTolerance);
    EXPECT_NEAR(ends[1].position[0] / scale, 0.6f, kDrawTolerance);
    EXPECT_NEAR(ends[1].position[1] / scale, 0.3f + kDrawLine * 0.5f, kDrawTolerance);

    named->selected = true;
    const std::size_t before = LineEnds(LogicGraphPainter::kLinkColour, scale).size();
    editor.Draw();
    // The ends from the first Draw are still in the layer. An unchanged count means the second
    // Draw added none in the plain link colour, because the selection changed it.
    EXPECT_EQ(LineEnds(LogicGraphPainter::kLinkColour, scale).size(), before);
}

TEST_F(LogicEditorDrawingTest, TheFileLineTellsAnUnsavedEditAndNothingDrawsWhileHidden)
{
    editor.Graph().AddNode(0.2f, 0.1f);
    editor.Draw();
    const InterfaceDrawnText* file = FindText(u"File: logic3.tml");
    ASSERT_NE(file, nullptr);
    EXPECT_NEAR(file->x, 0.5f, kDrawTolerance);
    EXPECT_NEAR(file->y, 0.02f, kDrawTolerance);
    EXPECT_EQ(file->flags, 6u);
    ExpectSameVector(file->colour, UnpackLayer2DColour(LogicEditor::kFontColour));

    canvas_->texts.clear();
    editor.dirty = true;
    editor.Draw();
    EXPECT_NE(FindText(u"File: logic3.tml  !!! NOT SAVED !!!"), nullptr);

    canvas_->texts.clear();
    painter_.quads.clear();
    // Taken before the two calls that must draw nothing. Texts and quads were cleared, but lines
    // stay in the layer and can only be compared by count.
    const std::uint32_t primitives = canvas_->GetCurrentLayer()->GetPrimitiveCount();
    editor.visible = false;
    editor.Draw();
    // Made visible again, so that the second Draw is stopped by Close and not by the hidden state.
    editor.visible = true;
    editor.Close();
    editor.Draw();
    EXPECT_TRUE(canvas_->texts.empty());
    EXPECT_TRUE(painter_.quads.empty());
    EXPECT_EQ(canvas_->GetCurrentLayer()->GetPrimitiveCount(), primitives);
}

TEST_F(LogicEditorDrawingTest, TheRubberBandIsOutlinedAndTheOpenMenuDrawsInTheEditorsFont)
{
    editor.state = LogicEditor::kRubberBand;
    editor.rectX1 = 0.2f;
    editor.rectY1 = 0.1f;
    editor.rectX2 = 0.4f;
    editor.rectY2 = 0.3f;
    editor.menu.AddItem(0, String(), 4, String("Four"));
    editor.menu.x = 0.5f;
    editor.menu.y = 0.2f;
    editor.Draw();

    float scale = 0.0f;
    // Four edges with two ends each; nothing else may be drawn in this colour.
    EXPECT_EQ(LineEnds(LogicEditor::kRectColour, scale).size(), 8u);
    const InterfaceDrawnText* item = FindText(u"Four");
    ASSERT_NE(item, nullptr);
    // The item is as wide as the HUD quad and its text is centred: 0.5 + 0.05 = 0.55.
    EXPECT_NEAR(item->x, 0.5f + kDrawWidth * 0.5f, kDrawTolerance);
}
