/*
 * Checks where the layer puts the glyphs and icons of a text: alignment, line breaks, kerning,
 * markup tags, blinking, gradients and scaling. A case draws text through the overlay or a canvas,
 * reads the recorded vertices back as rectangles and compares them with multiples of the stub
 * face's fixed metrics, so nothing has to be flushed. Glyphs and icons land in different batches,
 * which are told apart by their first texture. The time for blinking comes from a global variable
 * that the cases set, not from a real clock.
 */
#include "support/GoldenImage.h"
#include "support/LayerRenderer.h"
#include "support/LayerVertices.h"
#include "support/StubFontFile.h"
#include "ui/Canvas2D.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/FontManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One rectangle the layer recorded: its corners, both coordinate sets, its
// colour.
struct TextDrawnRect
{
    Layer2DRect rect;
    Layer2DUVRect uv0;
    Layer2DUVRect uv1;
    std::uint32_t colour = 0;
};

std::vector<TextDrawnRect> TextRectsOf(const Layer2DBatch& batch)
{
    const std::vector<Layer2DVertex> vertices = Vertices(batch);
    std::vector<TextDrawnRect> rects;
    // Of a rectangle's six vertices the first is the top-left corner and the third the
    // bottom-right, so these two give all its edges. The colour is taken from the first corner
    // alone. The bound first + 5 leaves out an incomplete tail and, unlike size() - 6, cannot wrap
    // around on an empty batch.
    for (std::size_t first = 0; first + 5 < vertices.size(); first += 6)
    {
        const Layer2DVertex& a = vertices[first];
        const Layer2DVertex& b = vertices[first + 2];
        rects.push_back({{a.position[0], b.position[0], a.position[1], b.position[1]},
                         {a.uv[0], b.uv[0], a.uv[1], b.uv[1]},
                         {a.uv[2], b.uv[2], a.uv[3], b.uv[3]},
                         a.colour});
    }
    return rects;
}

// The time in seconds that the function below hands to the layer. It is global so that a plain
// function can return it, and it keeps its value from one case to the next.
double TextClockSeconds = 0.0;
double ReadTextClockSeconds()
{
    return TextClockSeconds;
}

// Text on the overlay of a 1280 x 720 Direct3D 11 stand-in, in a face of
// fixed metrics; an icon "icon.png" lies in the resource root.
class Layer2DTextTest : public LayerRenderer
{
protected:
    // Vertical metrics are divided by the back buffer's width as well, not by its height, so one
    // pixel is 1/1280 in both x and y. The value has to agree with the width that SetUp passes to
    // Start.
    static constexpr float kBackbufferWidth = 1280.0f;
    static constexpr float kAdvance = StubFontFile::kAdvance / kBackbufferWidth;
    static constexpr float kLine = StubFontFile::kLineHeight / kBackbufferWidth;
    static constexpr float kTextHeight = (StubFontFile::kAscent - StubFontFile::kDescent) / kBackbufferWidth;
    static constexpr float kInkTop = StubFontFile::kInkTop / kBackbufferWidth;

    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 0, 1280, 720));
        // Both files are written before anything asks for them: the font a few lines below, the
        // icon when a markup tag names it. The icon's 16 bytes are 2 x 2 texels of four channels,
        // all opaque white.
        folder_.Write("Stub.fnt", StubFontFile::Bytes());
        GoldenImage::Picture icon{2, 2, std::vector<std::uint8_t>(16, 0xFF)};
        ASSERT_TRUE(GoldenImage::WritePng(folder_.PathOf("icon.png"), icon));
        font_ = GetFontManager()->GetFont("Stub.fnt", Font::kEngineFontFile, false, true);
        face_ = font_->GetFileFace();
        ASSERT_TRUE(face_);
        // The frame is open from here on, so a case can draw at once. Cases that draw several
        // times begin a new frame each time to drop the earlier batches.
        BeginFrame(Overlay());
        Overlay().SetTextClock(&ReadTextClockSeconds);
    }
    void TearDown() override
    {
        // The fixture gives up its own references while the renderer and the font manager still
        // exist; only then are those two taken down.
        face_.Release();
        font_.Release();
        renderer_.Shutdown();
        DestroyFontManager();
    }

    // The position is an anchor, and the flags decide which point of the text lies on it: 0 means
    // the top left, 1 the right edge, 4 the bottom and 8 the vertical centre.
    void Kerned(const char* text, std::uint32_t flags, float x, float y,
                const RefHolder<DAL_Texture2D>* gradient = nullptr)
    {
        const float position[2] = {x, y};
        Overlay().DrawKernedText(font_, face_, flags, text, 0xFF112233u, position, gradient);
    }
    void Markup(const std::u16string& text, std::uint32_t flags, float x, float y)
    {
        const float position[2] = {x, y};
        Overlay().DrawMarkupText(font_, face_, flags, WString(text.c_str()), 0xFF112233u, position, nullptr);
    }
    // The glyphs: the batch whose first texture is the layer's white one,
    // or the gradient.
    std::vector<TextDrawnRect> Glyphs(const DAL_Texture2D* first = nullptr)
    {
        // Plain text has the white texture in the first place and reaches the glyph atlas through
        // the second coordinate set; a gradient takes the place of the white texture. Only the
        // first matching batch is read, so the glyphs of a case have to share one. Without a match
        // the list is empty.
        const DAL_Texture2D* wanted = first != nullptr ? first : Overlay().GetWhiteTexture().Get();
        for (const Layer2DBatch* batch : Overlay().GetFrameBatches())
            if (batch->texture0.Get() == wanted)
                return TextRectsOf(*batch);
        return {};
    }
    // Takes the first batch whose first texture is not the white one. That means icons only in
    // cases that draw no gradient.
    std::vector<TextDrawnRect> Icons()
    {
        for (const Layer2DBatch* batch : Overlay().GetFrameBatches())
            if (batch->texture0.Get() != Overlay().GetWhiteTexture().Get())
                return TextRectsOf(*batch);
        return {};
    }

    RefHolder<Font> font_;
    RefHolder<FontFace> face_;
};

TEST_F(Layer2DTextTest, RightAlignedLinesEachEndAtTheAnchorOneLineApart)
{
    Kerned("AB\nABCD\nA", 1, 0.5f, 0.25f);
    const std::vector<TextDrawnRect> glyphs = Glyphs();
    // Line feeds make no glyph, so the three lines give 2 + 4 + 1 = 7.
    ASSERT_EQ(glyphs.size(), 7u);
    const struct
    {
        // The first glyph of each line. Each line is aligned by its own width: with the anchor at
        // 0.5, ABCD starts four advances to the left of it and the single A one advance.
        std::size_t glyph;
        int advancesBack;
        int line;
    } starts[] = {{0, 2, 0}, {2, 4, 1}, {6, 1, 2}};
    for (const auto& start : starts)
    {
        EXPECT_FLOAT_EQ(glyphs[start.glyph].rect.left, 0.5f - start.advancesBack * kAdvance) << start.glyph;
        EXPECT_FLOAT_EQ(glyphs[start.glyph].rect.top, 0.25f + start.line * kLine + kInkTop) << start.glyph;
    }
    EXPECT_EQ(glyphs[0].colour, 0xFF112233u);
    EXPECT_FLOAT_EQ(glyphs[0].uv1.uLeft, StubFontFile::kAtlas[0]);
    EXPECT_FLOAT_EQ(glyphs[0].uv1.vBottom, StubFontFile::kAtlas[3]);
}

TEST_F(Layer2DTextTest, VerticalAlignmentCountsEveryLineBreakButOnlyALineFeedBreaks)
{
    // Flag 8 lifts the text by half its height, flag 4 by one line height per line. U+2028 and the
    // carriage return count as breaks for the height, so those texts rise by two lines where ABCD
    // rises by one, yet their four glyphs stay in a single row.
    const struct
    {
        std::u16string text;
        std::uint32_t flags;
        float top;
        // Index of the glyph that begins the second line; 0 stands for a text drawn in one row.
        std::size_t firstOfSecondLine;
    } cases[] = {
        {u"AB", 8, 0.25f - kTextHeight / 2, 0},
        {u"AB\nCD", 8, 0.25f - (kLine + kTextHeight) / 2, 2},
        {u"AB\u2028CD", 4, 0.25f - 2 * kLine, 0},
        {u"AB\rCD", 4, 0.25f - 2 * kLine, 0},
        {u"ABCD", 4, 0.25f - kLine, 0},
    };
    for (const auto& c : cases)
    {
        BeginFrame(Overlay());
        Markup(c.text, c.flags, 0.5f, 0.25f);
        const std::vector<TextDrawnRect> glyphs = Glyphs();
        // Break characters draw nothing, so the texts have four glyphs each, apart from AB with
        // two.
        ASSERT_EQ(glyphs.size(), 4u - (c.text.size() == 2 ? 2u : 0u));
        EXPECT_FLOAT_EQ(glyphs[0].rect.top, c.top + kInkTop);
        // Without a line feed every glyph follows the one before.
        EXPECT_FLOAT_EQ(glyphs[1].rect.left, glyphs[0].rect.left + kAdvance);
        if (c.firstOfSecondLine != 0)
        {
            EXPECT_FLOAT_EQ(glyphs[c.firstOfSecondLine].rect.top, c.top + kLine + kInkTop);
        }
        else if (glyphs.size() == 4)
        {
            EXPECT_FLOAT_EQ(glyphs[3].rect.left, glyphs[0].rect.left + 3 * kAdvance);
        }
    }
}

TEST_F(Layer2DTextTest, IconsDrawFromNamedImagesAndSpacesMoveThePen)
{
    Markup(u"A\uE001icon=\"icon.png\"\uE001B\uE001icon=\"missing.png\"\uE001C\uE001space=-0.01\uE001D", 0, 0.5f,
           0.25f);
    const std::vector<TextDrawnRect> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    const std::vector<TextDrawnRect> icons = Icons();
    ASSERT_EQ(icons.size(), 1u);
    // A white square one line high after A, centred on the line.
    const TextDrawnRect& icon = icons[0];
    EXPECT_FLOAT_EQ(icon.rect.left, 0.5f + kAdvance);
    // The image is 2 x 2, so it is drawn as wide as it is high, which is one line.
    EXPECT_FLOAT_EQ(icon.rect.right, 0.5f + kAdvance + kLine);
    EXPECT_FLOAT_EQ(icon.rect.top, 0.25f);
    EXPECT_FLOAT_EQ(icon.rect.bottom, 0.25f + kLine);
    EXPECT_EQ(icon.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(icon.uv0.uRight, 1.0f);
    EXPECT_FLOAT_EQ(icon.uv0.vBottom, 1.0f);
    EXPECT_FLOAT_EQ(glyphs[1].rect.left, 0.5f + kAdvance + kLine);
    // The missing image takes no room; the negative space moves left.
    EXPECT_FLOAT_EQ(glyphs[2].rect.left, glyphs[1].rect.left + kAdvance);
    EXPECT_FLOAT_EQ(glyphs[3].rect.left, glyphs[2].rect.left + kAdvance - 0.01f);
}

TEST_F(Layer2DTextTest, IconValuesPickTheImagesPartTheHeightAndTheColour)
{
    // The tag's name is matched without regard to case. The values after the file name choose a
    // part of the image, scale the height by 2 and replace the white colour.
    Markup(u"\uE001ICON=\"icon.png\" 0 0.5 0.5 1 2 0x80FF0000\uE001A", 0, 0.5f, 0.25f);
    const std::vector<TextDrawnRect> icons = Icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FLOAT_EQ(icons[0].rect.bottom - icons[0].rect.top, 2 * kLine);
    // The part covers half the image in each direction and so is still square: twice the height
    // brings twice the width. Centred on the line, its top lies at 0.25 + (kLine - 2 * kLine) / 2.
    EXPECT_FLOAT_EQ(icons[0].rect.right - icons[0].rect.left, 2 * kLine);
    EXPECT_FLOAT_EQ(icons[0].rect.top, 0.25f - kLine / 2);
    EXPECT_FLOAT_EQ(icons[0].uv0.vTop, 0.5f);
    EXPECT_FLOAT_EQ(icons[0].uv0.uRight, 0.5f);
    EXPECT_EQ(icons[0].colour, 0x80FF0000u);
}

TEST_F(Layer2DTextTest, BlinkingTextShowsInTheSecondHalfOfEachPeriodWhileIconsStay)
{
    // The samples fit half a second hidden, then half a second visible: 10.25 is 0.25 into a cycle
    // and hides B, 10.75 lies in the second half and shows it, 11.4 is 0.4 into the next cycle and
    // hides it again. A stands before the tag and is counted at each of these times.
    const struct
    {
        double seconds;
        std::size_t glyphs;
    } cases[] = {{10.25, 1}, {10.75, 2}, {11.4, 1}};
    for (const auto& c : cases)
    {
        TextClockSeconds = c.seconds;
        BeginFrame(Overlay());
        Markup(u"A\uE001blink=0.5\uE001B\uE001icon=\"icon.png\"\uE001", 0, 0.5f, 0.25f);
        EXPECT_EQ(Glyphs().size(), c.glyphs) << c.seconds;
        EXPECT_EQ(Icons().size(), 1u) << c.seconds;
    }
    // At this time text under blink=0.5 is hidden, so A is gone and the one glyph counted is B.
    TextClockSeconds = 10.25;
    BeginFrame(Overlay());
    Markup(u"\uE001blink=0.5\uE001A\uE001blink=0\uE001B", 0, 0.5f, 0.25f);
    EXPECT_EQ(Glyphs().size(), 1u) << "a period of 0 shows the text again";
}

TEST_F(Layer2DTextTest, TagsEndAtTheirClosingMarkWhateverTheirLength)
{
    // A tag far beyond 255 characters is read from its start and skipped
    // up to its end; a tag that never closes ends the text.
    Markup(u"A\uE001space=0.01" + std::u16string(400, u'9') + u"\uE001B\uE001space", 0, 0.5f, 0.25f);
    const std::vector<TextDrawnRect> glyphs = Glyphs();
    // The long value reads as about 0.02, so B stands further right than one advance. The last
    // mark opens a tag without an end, and the letters after it give no glyphs, which leaves A and
    // B.
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_GT(glyphs[1].rect.left, glyphs[0].rect.left + kAdvance);
}

TEST_F(Layer2DTextTest, AGradientRepeatsTheSameCoordinatesOnEveryLine)
{
    const RefHolder<DAL_Texture2D> gradient = SolidTexture(0xFF00FF00u);
    Kerned("A\nA", 0, 0.5f, 0.25f, &gradient);
    const std::vector<TextDrawnRect> glyphs = Glyphs(gradient.Get());
    ASSERT_EQ(glyphs.size(), 2u);
    for (const TextDrawnRect& glyph : glyphs)
    {
        EXPECT_FLOAT_EQ(glyph.uv0.uLeft, 0.0f);
        // The gradient spans one line height in both directions, so a glyph's coordinates are the
        // edges of its ink divided by the line height. The atlas coordinates stay in the second
        // set.
        EXPECT_FLOAT_EQ(glyph.uv0.uRight, static_cast<float>(StubFontFile::kInk) / StubFontFile::kLineHeight);
        EXPECT_FLOAT_EQ(glyph.uv0.vTop, static_cast<float>(StubFontFile::kInkTop) / StubFontFile::kLineHeight);
        EXPECT_FLOAT_EQ(glyph.uv1.uLeft, StubFontFile::kAtlas[0]);
    }
    EXPECT_FLOAT_EQ(glyphs[1].rect.top, glyphs[0].rect.top + kLine);
}

TEST_F(Layer2DTextTest, KerningMovesWhatFollowsAndBytesAboveAsciiAdvanceByTheirWidth)
{
    // The literal is split because a hex escape swallows every hex digit that follows: unsplit,
    // the letter B would become part of the escape.
    Kerned("AVA\xE9" "B", 0, 0.5f, 0.25f);
    const std::vector<TextDrawnRect> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 5u);
    // The pair "AV" moves the glyph after V.
    const float kerned = StubFontFile::kKernedAdvance / kBackbufferWidth;
    EXPECT_FLOAT_EQ(glyphs[1].rect.left, 0.5f + kAdvance);
    EXPECT_FLOAT_EQ(glyphs[2].rect.left, 0.5f + kAdvance + kerned);
    EXPECT_FLOAT_EQ(glyphs[3].rect.left, 0.5f + 2 * kAdvance + kerned);
    EXPECT_FLOAT_EQ(glyphs[4].rect.left, 0.5f + 3 * kAdvance + kerned);
    // 0xE9 is negative where char is signed, yet it has to count one full advance in the measured
    // width, as it does in the drawn text above.
    EXPECT_FLOAT_EQ(face_->MeasureKerned("\xE9" "A", -1, false).x1, 2 * kAdvance);
}

TEST_F(Layer2DTextTest, EveryFormReleasesItsFaceAndNothingIsDrawnWithoutOne)
{
    const float position[2] = {0.5f, 0.25f};
    const WString wide(u"AB");
    // The count before drawing is the yardstick: a form that kept a reference to the face would
    // leave it higher, one that released too often would leave it lower.
    const std::int32_t held = face_->GetRefCount();
    Overlay().DrawText(font_, face_, 0, "AB", 0xFFFFFFFF, position, nullptr);
    Overlay().DrawTextScaled(font_, face_, 0, "AB", 0xFFFFFFFF, position, 2.0f, nullptr);
    Overlay().DrawWideText(font_, face_, 0, wide, 0xFFFFFFFF, position, nullptr);
    Overlay().DrawWideTextScaled(font_, face_, 0, wide, 0xFFFFFFFF, position, 2.0f, nullptr);
    Overlay().DrawKernedTextScaled(font_, face_, 0, "", 0xFFFFFFFF, position, 2.0f, nullptr);
    Overlay().DrawMarkupTextScaled(font_, face_, 0, wide, 0xFFFFFFFF, position, 2.0f, nullptr);
    EXPECT_EQ(face_->GetRefCount(), held);
    const std::vector<TextDrawnRect> glyphs = Glyphs();
    // Five forms draw AB and the one with the empty text draws nothing, so there are 10 glyphs.
    // Their equal textures and state put them in one batch, in call order; glyphs 2 and 3 come
    // from DrawTextScaled.
    ASSERT_EQ(glyphs.size(), 10u);
    // The scaled forms scale the glyph and the advance.
    EXPECT_FLOAT_EQ(glyphs[3].rect.left - glyphs[2].rect.left, 2 * kAdvance);
    EXPECT_FLOAT_EQ(glyphs[2].rect.bottom - glyphs[2].rect.top, 2 * StubFontFile::kInkHeight / kBackbufferWidth);

    BeginFrame(Overlay());
    // First without a face, then without a font: neither call may open a batch, not even an empty
    // one.
    Overlay().DrawMarkupText(font_, {}, 0, wide, 0xFFFFFFFF, position, nullptr);
    Overlay().DrawKernedText({}, face_, 0, "AB", 0xFFFFFFFF, position, nullptr);
    EXPECT_TRUE(Overlay().GetFrameBatches().empty());
    EXPECT_EQ(face_->GetRefCount(), held);
}
TEST_F(Layer2DTextTest, TheCanvasDrawsKernedAndMarkedUpTextInAClampedColour)
{
    Canvas2D canvas(renderer_);
    canvas.Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    const float position[2] = {0.5f, 0.25f};
    // The channels are clamped to 1, 0, 0.5 and 1 before packing. Red becomes 0xFF, green 0, blue
    // 0.5 * 255 = 127.5 cut to 0x7F and alpha 0xFF; with red in the lowest byte that is
    // 0xFF7F00FF.
    canvas.DrawText(font_, face_, position, 0, {2.0f, -1.0f, 0.5f, 1.0f}, "AV", nullptr);
    // The empty string adds no glyph, so after A and V the glyph at index 2 is the A of the wide
    // text.
    canvas.DrawString(font_, face_, position, 0, {1, 1, 1, 1}, String(), nullptr);
    canvas.DrawWideText(font_, face_, position, 1, {0, 0, 1, 1}, WString(u"\uE001space=0.5\uE001A"), nullptr);
    const std::vector<TextDrawnRect> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].colour, 0xFF7F00FFu);
    EXPECT_EQ(glyphs[2].colour, 0xFFFF0000u);
    // Right-aligned, the space counts in the width: the glyph still ends
    // at the anchor.
    EXPECT_FLOAT_EQ(glyphs[2].rect.left, 0.5f - kAdvance);
}
} // namespace
