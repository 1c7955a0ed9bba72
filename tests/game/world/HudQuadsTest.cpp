/*
 * Checks how quads are built from parameter records and what they draw. Records are written to
 * bytes, read into the shared parameter database and turned into sprites by HudQuads, whose draws
 * go to a painter that only records them. Tests then compare both the recorded paints and the
 * sprite afterwards, because a draw may change the sprite for its own duration but must put it
 * back. Sizes are fractions of the screen width on both axes, so 192 reference pixels are 0.1.
 */
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "support/ParameterFileWriter.h"

#include "app/Console.h"
#include "app/ConsoleEntry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// What one draw handed the painter: where, and the sprite as it was then.
struct HudPaint
{
    Vector4 position;
    float factor = 1.0f;
    Vector4 size;
    Layer2DUV uvMin;
    Layer2DUV uvMax;
    std::uint32_t depth = 0;
    bool gray = false;
    Vector4 colour;
};

class RecordingHudPainter final : public HudQuadPainter
{
public:
    // Copies the sprite's values during the call, since the sprite is restored once the draw is
    // over. Only the first texture layer and the first colour are kept.
    void Paint(Sprite2D& sprite, const Vector4& position, float factor) override
    {
        paints.push_back({position, factor, sprite.GetSize(), sprite.GetUVMin(0), sprite.GetUVMax(0),
                          sprite.GetDepth(), sprite.IsGray(), sprite.GetColors()[0]});
    }

    std::vector<HudPaint> paints;
};

// Each record shows a texture window from 0.2 to 0.6 across and 0.1 to 0.5 down, 0.4 either way.
// Expected coordinates below follow from that: half the width ends at 0.2 + 0.5 * 0.4 = 0.4. The z
// of 7 becomes the sprite's depth.
ParameterElement HudQuadRecord(std::int32_t id, float w, float h, std::int32_t center = 0)
{
    return {"QUAD",
            {{"ID", id}, {"z", 7}, {"center", center}, {"w", w}, {"h", h}, {"u1", 0.2f}, {"v1", 0.1f},
             {"u2", 0.6f}, {"v2", 0.5f}}};
}

// Quads built at 1920 x 1080, where a reference pixel is a 1920th of the
// width, drawn through a recording painter.
class HudQuadsTest : public ::testing::Test
{
protected:
    // The database must be filled before the quads are built, as that is where they find their
    // records. The painter has to be set before a test draws.
    void Build(const std::vector<ParameterElement>& records)
    {
        const std::vector<std::uint8_t> bytes = WriteParameterDocument(records, false);
        ParameterDatabase::Instance().ReadBytes(bytes.data(), bytes.size(), false, true);
        quads.Build(1920, 1080);
        quads.SetPainter(&painter);
    }
    // The database is shared by the whole process, so it is destroyed to keep one test's records
    // out of the next.
    void TearDown() override { ParameterDatabase::Destroy(); }

    HudQuads quads;
    RecordingHudPainter painter;
};
} // namespace

TEST(HudReferenceScaleTest, LaysOutForA16By9FrameBetween950And1080PixelsHigh)
{
    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        float scale;
        float virtualWidth;
    };
    const Case cases[] = {
        {1920, 1080, 1.0f, 1920.0f},
        {1280, 720, 720.0f / 950.0f, 1280.0f * 950.0f / 720.0f},
        {2560, 1440, 1440.0f / 1080.0f, 1920.0f},
        // Narrower than 16:9: the 16:9 frame as wide as the screen is 720
        // pixels high.
        {1280, 1024, 720.0f / 950.0f, 1280.0f * 950.0f / 720.0f},
        {1920, 1200, 1.0f, 1920.0f},
    };
    for (const Case& c : cases)
    {
        const HudReferenceScale reference = ComputeHudReferenceScale(c.width, c.height);
        EXPECT_FLOAT_EQ(reference.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(reference.virtualWidth, c.virtualWidth) << c.width << "x" << c.height;
    }
}

TEST_F(HudQuadsTest, BuildsEveryRecordWithASlotAndRegistersTheConsoleValues)
{
    // The highest ID is 5, so the table has six slots, 0 to 5. The record with a negative ID gets
    // none, and ID 3 appears twice.
    Build({HudQuadRecord(3, 192.0f, 96.0f), HudQuadRecord(-2, 50.0f, 50.0f), HudQuadRecord(5, 100.0f, 50.0f, 1),
           HudQuadRecord(3, 384.0f, 96.0f)});

    EXPECT_EQ(quads.GetQuadCount(), 6u);
    // The later record of an ID replaces the earlier one's sprite.
    EXPECT_FLOAT_EQ(quads.GetQuadWidth(3), 0.2f);
    // Heights are divided by the width too: 96 / 1920 = 0.05.
    EXPECT_FLOAT_EQ(quads.GetQuadHeight(3), 0.05f);
    EXPECT_EQ(quads.GetSprite(3)->GetDepth(), 7u);
    EXPECT_FLOAT_EQ(quads.GetSprite(3)->GetPivot().x, 0.0f);
    // A centred quad has its pivot at half its width, an uncentred one at 0.
    EXPECT_FLOAT_EQ(quads.GetSprite(5)->GetPivot().x, 100.0f / 1920.0f / 2.0f);
    // A negative ID, two slots without a record, and two IDs past the table. Each must give a zero
    // size and an opaque colour, and draw nothing.
    for (const std::int32_t missing : {-2, 0, 4, 6, 1000})
    {
        EXPECT_EQ(quads.GetQuadSize(missing).x, 0.0f) << missing;
        EXPECT_EQ(quads.GetQuadColour(missing).w, 1.0f) << missing;
        quads.DrawQuad(missing, {}, false);
        quads.SetBarFillX(missing, 0.5f);
    }
    EXPECT_TRUE(painter.paints.empty());

    // A record past the table built from the database finds no slot.
    QuadParams late;
    late.id = 40;
    late.w = 10.0f;
    quads.BuildQuad(40, &late);
    EXPECT_EQ(quads.GetQuadCount(), 6u);
    EXPECT_EQ(quads.GetSprite(40), nullptr);

    EXPECT_NE(GetConsole()->Find("ui.off"), nullptr);
    EXPECT_NE(GetConsole()->Find("ui.auto"), nullptr);
}

// Each fill starts again from the record's size and texture window, not from what the last fill
// left.
TEST_F(HudQuadsTest, BarsCutTheRecordsTextureWindowWithoutAccumulating)
{
    Build({HudQuadRecord(1, 200.0f, 100.0f)});

    quads.SetBarFillX(1, 0.5f);
    // A quarter of the record gives a right edge of 0.2 + 0.25 * 0.4 = 0.3. Cutting the earlier
    // half again would give 0.25.
    quads.SetBarFillX(1, 0.25f);
    const Sprite2D& bar = *quads.GetSprite(1);
    EXPECT_FLOAT_EQ(bar.GetSize().x, 200.0f * 0.25f / 1920.0f);
    EXPECT_FLOAT_EQ(bar.GetUVMin(0).u, 0.2f);
    EXPECT_FLOAT_EQ(bar.GetUVMax(0).u, 0.3f);

    // Filling from the bottom keeps the lower edge at 0.5 and raises the upper one to 0.5 - 0.25 *
    // 0.4 = 0.4.
    quads.SetBarFillBottom(1, 0.25f);
    EXPECT_FLOAT_EQ(bar.GetUVMin(0).v, 0.4f);
    EXPECT_FLOAT_EQ(bar.GetUVMax(0).v, 0.5f);
    // Filling from the top goes back to 0.1 and ends at 0.2, although the call before had moved
    // the window to 0.4.
    quads.SetBarFillTop(1, 0.25f);
    EXPECT_FLOAT_EQ(bar.GetUVMin(0).v, 0.1f);
    EXPECT_FLOAT_EQ(bar.GetUVMax(0).v, 0.2f);
}

TEST_F(HudQuadsTest, PlainDrawsTakeTheOverrideDepthAndGrayForThatDrawOnly)
{
    Build({HudQuadRecord(1, 192.0f, 192.0f)});
    quads.SetDepthOverride(3);
    quads.DrawQuad(1, {0.25f, 0.5f, 0.0f, 0.0f}, true);
    quads.DrawQuadScaled(1, {0.25f, 0.5f, 0.0f, 0.0f}, 2.0f, false);
    // The area is exactly one quad in size, so it adds a single paint.
    quads.DrawQuadTiled(1, 0.0f, 0.0f, 0.1f, 0.1f);

    ASSERT_EQ(painter.paints.size(), 3u);
    EXPECT_EQ(painter.paints[0].depth, 3u);
    EXPECT_TRUE(painter.paints[0].gray);
    EXPECT_FLOAT_EQ(painter.paints[0].position.x, 0.25f);
    EXPECT_FLOAT_EQ(painter.paints[1].factor, 2.0f);
    EXPECT_FALSE(painter.paints[1].gray);
    // Tiles keep the quad's own depth.
    EXPECT_EQ(painter.paints[2].depth, 7u);
    // The override and the gray were lent to the draws; the sprite has its own values again.
    EXPECT_EQ(quads.GetSprite(1)->GetDepth(), 7u);
    EXPECT_FALSE(quads.GetSprite(1)->IsGray());

    // The lowest byte, FF, comes back as x = 1 and the next one, 00, as y = 0.
    quads.SetQuadColour(1, 0x800000FF);
    EXPECT_FLOAT_EQ(quads.GetQuadColour(1).x, 1.0f);
    EXPECT_FLOAT_EQ(quads.GetQuadColour(1).y, 0.0f);
    quads.SetQuadColour(1, HudQuads::kWhite);
    EXPECT_FLOAT_EQ(quads.GetQuadColour(1).y, 1.0f);
    EXPECT_FLOAT_EQ(quads.GetQuadColour(1).w, 1.0f);
}

TEST_F(HudQuadsTest, TilesCropTheLastCopyInsteadOfSqueezingIt)
{
    Build({HudQuadRecord(1, 192.0f, 192.0f)});
    // The area is 0.25 wide and a copy 0.1, so two whole copies fit and the third is 0.05. That
    // one shows half the window, ending at 0.2 + 0.5 * 0.4 = 0.4; squeezing would have kept 0.6.
    quads.DrawQuadTiled(1, 0.1f, 0.2f, 0.25f, 0.1f);

    ASSERT_EQ(painter.paints.size(), 3u);
    for (std::size_t copy = 0; copy < 2; ++copy)
    {
        EXPECT_NEAR(painter.paints[copy].position.x, 0.1f + 0.1f * static_cast<float>(copy), 1e-6f);
        EXPECT_FLOAT_EQ(painter.paints[copy].size.x, 0.1f);
        EXPECT_FLOAT_EQ(painter.paints[copy].uvMax.u, 0.6f);
    }
    EXPECT_NEAR(painter.paints[2].size.x, 0.05f, 1e-6f);
    EXPECT_NEAR(painter.paints[2].uvMax.u, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(painter.paints[2].position.y, 0.2f);
    // The quad itself is untouched.
    EXPECT_FLOAT_EQ(quads.GetQuadWidth(1), 0.1f);
}

TEST_F(HudQuadsTest, FrameTilesItsEdgesDownAndStretchesThemAcross)
{
    // Corners 0.01 square, edges and centre 0.02 square, from quad 10 on.
    std::vector<ParameterElement> records;
    // The first four pieces are the corners, 19.2 / 1920 = 0.01, and the other five are 38.4 /
    // 1920 = 0.02.
    for (std::int32_t piece = 0; piece < 9; ++piece)
    {
        const float side = piece < 4 ? 19.2f : 38.4f;
        records.push_back(HudQuadRecord(10 + piece, side, side));
    }
    Build(records);
    // Gives one piece a colour of its own, to show that the frame's colour replaces it while
    // drawing and that it returns afterwards.
    quads.SetQuadColour(14, 0xFF00FF00);

    // 0.25 high: 0.23 between the corners is eleven whole edge copies and
    // one cut to 0.01.
    const Vector4 red{1.0f, 0.0f, 0.0f, 1.0f};
    quads.DrawFrame(10, {0.5f, 0.25f, 0.0f, 0.0f}, {0.3f, 0.25f, 0.0f, 0.0f}, red, false, true);

    std::vector<HudPaint> leftEdge;
    for (const HudPaint& paint : painter.paints)
    {
        EXPECT_FLOAT_EQ(paint.colour.y, 0.0f);
        // The bounds leave out the corners at 0.25 and 0.49. The edge copies start at 0.26 and the
        // last one at 0.26 + 11 * 0.02 = 0.48.
        if (paint.position.x == 0.5f && paint.position.y > 0.255f && paint.position.y < 0.485f)
            leftEdge.push_back(paint);
    }
    ASSERT_EQ(leftEdge.size(), 12u);
    EXPECT_FLOAT_EQ(leftEdge[0].size.y, 0.02f);
    EXPECT_NEAR(leftEdge.back().size.y, 0.01f, 1e-5f);
    // Across, the top edge is one copy stretched to the middle's width, cut
    // to the corner's height.
    const auto top = std::find_if(painter.paints.begin(), painter.paints.end(), [](const HudPaint& paint) {
        return paint.position.y == 0.25f && paint.position.x > 0.505f && paint.position.x < 0.515f;
    });
    ASSERT_NE(top, painter.paints.end());
    // The width between the corners: 0.3 - 2 * 0.01.
    EXPECT_NEAR(top->size.x, 0.28f, 1e-5f);
    EXPECT_NEAR(top->size.y, 0.01f, 1e-6f);

    EXPECT_FLOAT_EQ(quads.GetQuadWidth(16), 0.02f);
    EXPECT_FLOAT_EQ(quads.GetQuadColour(14).y, 1.0f);
    EXPECT_FLOAT_EQ(quads.GetQuadColour(10).y, 1.0f);
}

TEST_F(HudQuadsTest, ClippedDrawCropsThePictureToTheRectangle)
{
    Build({HudQuadRecord(1, 192.0f, 192.0f)});
    const Vector4 colour{0.5f, 0.5f, 0.5f, 1.0f};
    // The quad covers 0 to 0.1 both ways. The rectangle cuts off its left half, so it starts at
    // 0.05 and u at 0.4, and its bottom quarter, so v ends at 0.1 + 0.75 * 0.4 = 0.4.
    quads.DrawQuadClipped(colour, 1, {0.0f, 0.0f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.075f, 0.0f, 0.0f});
    // This rectangle ends before it starts, so nothing is painted and the count below stays at
    // one.
    quads.DrawQuadClipped(colour, 1, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.0f, 0.0f});

    ASSERT_EQ(painter.paints.size(), 1u);
    const HudPaint& paint = painter.paints[0];
    EXPECT_FLOAT_EQ(paint.position.x, 0.05f);
    EXPECT_NEAR(paint.size.x, 0.05f, 1e-6f);
    EXPECT_NEAR(paint.size.y, 0.075f, 1e-6f);
    EXPECT_NEAR(paint.uvMin.u, 0.4f, 1e-5f);
    EXPECT_NEAR(paint.uvMax.v, 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(paint.colour.x, 0.5f);
    // The colour passed in served that draw alone.
    EXPECT_FLOAT_EQ(quads.GetQuadColour(1).x, 1.0f);
}

// Works without any records, since only the width matters. With the flag set, 100.4 pixels go up
// to 101 even though 100 is nearer.
TEST_F(HudQuadsTest, SnapsToThePixelGridOfTheWidth)
{
    Build({});
    EXPECT_FLOAT_EQ(quads.SnapToPixel(100.4f / 1920.0f, false), 100.0f / 1920.0f);
    EXPECT_FLOAT_EQ(quads.SnapToPixel(100.4f / 1920.0f, true), 101.0f / 1920.0f);
}
