/*
 * Checks how the picture box and the progress bar identify themselves, keep their values and draw.
 * The tests construct gadgets directly, call Draw or DrawInState and read back either the gadget's
 * own value or the primitives that reached the overlay layer. The fixture opens a frame on that
 * layer before it points the canvas there, so a count or a vertex belongs to the test's own draws.
 */
#include "launcher/GadgetPictureBox.h"
#include "launcher/GadgetProgress.h"

#include "support/LayerRenderer.h"
#include "support/LayerVertices.h"
#include "ui/Canvas2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // The gadgets draw on the overlay layer of a renderer on the Direct3D 11
    // stand-in; the layer's vertices show what each draw added.
    class LauncherGadgetsTest : public LayerRenderer
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(Start(DAL_DEVICE_DX11));
            BeginFrame(Overlay());
            Canvas2D::Instance()->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
        }

        // The right edges of the quads drawn so far, in drawing order.
        std::vector<float> QuadRightEdges(std::size_t quadCount)
        {
            const std::vector<Layer2DVertex> vertices = FrameVertices(Overlay());
            std::vector<float> edges;
            // The remainder is undefined for a zero count, and a non-zero one means the vertices
            // do not split into that many equal quads. The empty list then fails the caller's size
            // check.
            if (quadCount == 0 || vertices.size() % quadCount != 0)
                return edges;
            // Derived from the total, so the helper does not depend on how many vertices a quad
            // takes: 12 vertices for two quads give 6 each.
            const std::size_t perQuad = vertices.size() / quadCount;
            for (std::size_t quad = 0; quad < quadCount; ++quad)
            {
                float right = vertices[quad * perQuad].position[0];
                for (std::size_t at = 0; at < perQuad; ++at)
                    right = std::max(right, vertices[quad * perQuad + at].position[0]);
                edges.push_back(right);
            }
            return edges;
        }
    };
}

TEST_F(LauncherGadgetsTest, ClassNamesAndKinds)
{
    GadgetPictureBox picture(1, "picture", 0.0f, 0.0f, 1.0f, 1.0f, true);
    GadgetProgress bar(2, "bar", 0.0f, 0.0f, 1.0f, 1.0f, false);
    EXPECT_STREQ(picture.GetClassName(), "GadgetPictureBox");
    EXPECT_EQ(picture.GetTypeId(), 7);
    EXPECT_STREQ(bar.GetClassName(), "GadgetProgress");
    EXPECT_EQ(bar.GetTypeId(), 8);
    EXPECT_TRUE(picture.IsEnabled());
    EXPECT_FALSE(bar.IsEnabled());
}

TEST_F(LauncherGadgetsTest, ProgressStartsHalfFullAndClampsToTheUnitRange)
{
    GadgetProgress bar(1, "bar", 0.0f, 0.0f, 1.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.5f);
    const struct
    {
        float given;
        float stored;
    } cases[] = {{-0.2f, 0.0f}, {1.7f, 1.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases)
    {
        bar.SetProgress(c.given);
        EXPECT_FLOAT_EQ(bar.GetProgress(), c.stored) << c.given;
    }
}

TEST_F(LauncherGadgetsTest, HiddenGadgetsDrawNothing)
{
    GadgetProgress bar(1, "bar", 0.0f, 0.0f, 0.5f, 0.1f, true);
    GadgetPictureBox picture(2, "picture", 0.0f, 0.0f, 0.5f, 0.1f, true);
    bar.SetHidden(true);
    picture.SetHidden(true);
    bar.Draw();
    bar.DrawInState(&bar, 1);
    picture.Draw();
    picture.DrawInState(&picture, 1);
    EXPECT_EQ(Overlay().GetPrimitiveCount(), 0u);

    // The same call now adds a primitive, so the zero above came from the hidden flag and not from
    // a frame that takes no draws.
    picture.SetHidden(false);
    picture.Draw();
    EXPECT_EQ(Overlay().GetPrimitiveCount(), 1u);
}

TEST_F(LauncherGadgetsTest, TheFillIsTheTrackCutAtTheProgress)
{
    GadgetProgress bar(1, "bar", 0.0f, 0.0f, 1.0f, 1.0f, true);
    bar.SetPosition(0.2f, 0.1f);
    bar.SetSize(0.4f, 0.1f);
    bar.UpdateRect();
    const float left = bar.GetRect().left;
    const float right = bar.GetRect().right;
    const struct
    {
        float progress;
        float fillRight;
    } cases[] = {{0.0f, left}, {0.5f, (left + right) / 2.0f}, {1.0f, right}};
    for (const auto& c : cases)
    {
        // A fresh frame for each case keeps earlier draws out of the two quads measured below: the
        // track first, then the fill.
        BeginFrame(Overlay());
        bar.SetProgress(c.progress);
        bar.Draw();
        const std::vector<float> edges = QuadRightEdges(2);
        ASSERT_EQ(edges.size(), 2u) << c.progress;
        EXPECT_NEAR(edges[0], right, 1e-5f) << c.progress;
        EXPECT_NEAR(edges[1], c.fillRight, 1e-5f) << c.progress;
    }
}

TEST_F(LauncherGadgetsTest, AnotherGadgetsHighlightShowsTheBarHalfFullAndItsOwnPulses)
{
    GadgetProgress bar(1, "bar", 0.0f, 0.0f, 1.0f, 1.0f, true);
    GadgetPictureBox other(2, "other", 0.0f, 0.0f, 1.0f, 1.0f, true);
    bar.SetProgress(0.9f);
    bar.DrawInState(&other, 2);
    // The 0.9 set above is overwritten when a different gadget is the highlighted one.
    EXPECT_FLOAT_EQ(bar.GetProgress(), 0.5f);

    bar.Update(1.0f);
    bar.DrawInState(&bar, 1);
    // The sine of the updated time, moved from -1..1 to 0..1: after 1.0 it is (0.841 + 1) / 2,
    // about 0.921.
    EXPECT_NEAR(bar.GetProgress(), (std::sin(1.0f) + 1.0f) / 2.0f, 1e-5f);
}
