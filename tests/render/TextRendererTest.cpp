#include "render/TextRenderer.h"

#include "dal/DAL_Pixels.h"
#include "dal/DAL_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_VertexBuffer.h"
#include "dal/SaveImage.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr float kCellU = 1.0f / 16.0f;
// A printable glyph of the built-in font at scale 1: 19 of 512 texels at
// half size, and a cell's height less the 1.5-texel inset.
constexpr float kGlyphWidth = 9.5f;
constexpr float kGlyphHeight = 256.0f * (1.0f / 16.0f - 1.5f / 512.0f);

class TextRendererTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 320, 200));
        text_ = std::make_unique<TextRenderer>(renderer_, TextRenderer::kBuiltInFontName);
        BeginBackbuffer();
        Log().Clear();
    }
    void TearDown() override { text_.reset(); }

    // Draws one text between Begin and End and returns the vertices of the
    // last draw.
    std::vector<DebugTextVertex> DrawOne(const DAL_Rect& clip, const char* text, const DAL_Rect* start = nullptr,
                                         const std::uint32_t* colours = nullptr, float scale = 1.0f)
    {
        text_->Begin(renderer_.context);
        text_->DrawText(&clip, kWhite, text, start, 0.0f, colours, scale);
        text_->End();
        const std::vector<std::uint32_t> draws = TakeDraws();
        if (draws.empty())
            return {};
        const auto& buffer = static_cast<const DAL_DX11_VertexBuffer&>(*text_->GetVertexBuffer());
        const auto* first = reinterpret_cast<const DebugTextVertex*>(buffer.GetCopies().GetCurrent()->GetMemory());
        return {first, first + draws.back()};
    }

    std::unique_ptr<TextRenderer> text_;
};

void ExpectQuad(const std::vector<DebugTextVertex>& vertices, std::size_t first, float left, float top, float right,
                float bottom)
{
    ASSERT_GE(vertices.size(), first + 6);
    // (left, bottom), (left, top), (right, bottom), (right, top), (right,
    // bottom), (left, top).
    const float xs[6] = {left, left, right, right, right, left};
    const float ys[6] = {bottom, top, bottom, top, bottom, top};
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(vertices[first + i].x, xs[i], 1e-3) << "vertex " << first + i;
        EXPECT_NEAR(vertices[first + i].y, ys[i], 1e-3) << "vertex " << first + i;
        EXPECT_EQ(vertices[first + i].z, 0.0f);
    }
}
}

TEST_F(TextRendererTest, TheBuiltInFontIsACoverageTextureWithTheFixedWidthTable)
{
    ASSERT_TRUE(text_->GetFontTexture());
    EXPECT_EQ(text_->GetFontTexture()->GetWidth(), 512u);
    EXPECT_EQ(text_->GetFontTexture()->GetHeight(), 512u);
    EXPECT_EQ(text_->GetFontTexture()->GetFormat(), DAL_FORMAT_A8_UNORM | kDAL_FormatFlag17);

    const TextRenderer::Glyph& a = text_->GetGlyph('A');
    EXPECT_FLOAT_EQ(a.uL, 1 * kCellU);
    EXPECT_FLOAT_EQ(a.vT, 4 * kCellU + 1.5f / 512.0f);
    EXPECT_FLOAT_EQ(a.vB, 5 * kCellU);
    // Widths by code; the tab's 152 is held to one cell.
    const struct
    {
        std::uint8_t code;
        float texels;
    } widths[] = {{'A', 19}, {0, 16}, {1, 31}, {9, 32}, {10, 0}, {13, 0}, {27, 16}, {28, 0}, {127, 0},
                  {128, 19}, {129, 0}, {152, 0}, {255, 19}};
    for (const auto& width : widths)
    {
        const TextRenderer::Glyph& glyph = text_->GetGlyph(width.code);
        EXPECT_FLOAT_EQ((glyph.uR - glyph.uL) * 512.0f, width.texels) << "code " << int{width.code};
    }

    // 8.55 pixels a printable character at 0.9; one line for each "\n".
    DAL_Rect size;
    text_->MeasureText("ABC\r\nA", size, 0.9f);
    EXPECT_EQ(size.right, static_cast<std::int32_t>(3 * 8.55f));
    EXPECT_EQ(size.bottom, static_cast<std::int32_t>(2 * kGlyphHeight * 0.9f));
    text_->MeasureText(nullptr, size, 0.9f);
    EXPECT_EQ(size.right, 0);
}

TEST_F(TextRendererTest, ALineBreakStartsTheNextLineAtTheStartXAndColoursCountEveryCharacter)
{
    const DAL_Rect clip{10, 300, 20, 200};
    const std::uint32_t colours[] = {0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000};
    const std::vector<DebugTextVertex> vertices = DrawOne(clip, "A\r\nB", nullptr, colours);
    ASSERT_EQ(vertices.size(), 12u);
    ExpectQuad(vertices, 0, 10, 20, 10 + kGlyphWidth, 20 + kGlyphHeight);
    ExpectQuad(vertices, 6, 10, 20 + kGlyphHeight, 10 + kGlyphWidth, 20 + 2 * kGlyphHeight);
    EXPECT_EQ(vertices[0].colour, colours[0]);
    EXPECT_EQ(vertices[6].colour, colours[3]) << "\"\\r\" and \"\\n\" use up a colour each";
    EXPECT_FLOAT_EQ(vertices[1].u, text_->GetGlyph('A').uL);
    EXPECT_FLOAT_EQ(vertices[1].v, text_->GetGlyph('A').vT);

    // A start rectangle moves the first line; spaces advance and draw nothing.
    const DAL_Rect start{40, 0, 30, 0};
    const std::vector<DebugTextVertex> moved = DrawOne(clip, " A", &start);
    ASSERT_EQ(moved.size(), 6u);
    ExpectQuad(moved, 0, 40 + kGlyphWidth, 30, 40 + 2 * kGlyphWidth, 30 + kGlyphHeight);
}

TEST_F(TextRendererTest, GlyphsAreClippedOneByOneWithProportionalTextureCoordinates)
{
    // From a start left of the clip, A and B are skipped but advance the
    // pen; C is cut on both sides.
    const DAL_Rect origin{0, 0, 0, 0};
    const std::vector<DebugTextVertex> cut = DrawOne({20, 24, 0, 200}, "ABC", &origin);
    ASSERT_EQ(cut.size(), 6u);
    ExpectQuad(cut, 0, 20, 0, 24, kGlyphHeight);
    const TextRenderer::Glyph& c = text_->GetGlyph('C');
    const float du = c.uR - c.uL;
    EXPECT_NEAR(cut[1].u, c.uL + (20 - 2 * kGlyphWidth) / kGlyphWidth * du, 1e-6);
    EXPECT_NEAR(cut[3].u, c.uL + (24 - 2 * kGlyphWidth) / kGlyphWidth * du, 1e-6);

    // The first line lies wholly above the clip; the second is cut at its
    // top edge.
    const DAL_Rect start{0, 0, -10, 0};
    const std::vector<DebugTextVertex> below = DrawOne({0, 300, 10, 200}, "AAAA\nB", &start);
    ASSERT_EQ(below.size(), 6u);
    const float secondTop = -10 + kGlyphHeight;
    ExpectQuad(below, 0, 0, 10, kGlyphWidth, secondTop + kGlyphHeight);
    const TextRenderer::Glyph& b = text_->GetGlyph('B');
    EXPECT_NEAR(below[1].v, b.vT + (10 - secondTop) / kGlyphHeight * (b.vB - b.vT), 1e-6);
    EXPECT_FLOAT_EQ(below[0].v, b.vB);

    EXPECT_TRUE(DrawOne({0, 300, 0, 200}, "").empty());
    EXPECT_TRUE(DrawOne({0, 300, 0, 200}, "\x1c\x7f").empty()) << "zero-width codes draw nothing";
}

TEST_F(TextRendererTest, FiveHundredAndThirteenGlyphsTakeTwoDraws)
{
    const std::string many(513, 'W');
    text_->Begin(renderer_.context);
    const DAL_Rect clip{0, 320, 0, 200};
    // Glyphs beyond the right edge are skipped; lines keep every glyph in.
    std::string lines;
    for (std::size_t i = 0; i < many.size(); ++i)
        lines += (i % 30 == 29) ? "W\n" : "W";
    text_->DrawText(&clip, kWhite, lines.c_str(), nullptr, 0.0f, nullptr, 0.3f);
    text_->End();
    EXPECT_EQ(TakeDraws(), (std::vector<std::uint32_t>{3072, 6}));

    // End without Begin, and a second Begin, change nothing.
    text_->End();
    text_->Begin(renderer_.context);
    text_->Begin(renderer_.context);
    text_->End();
    EXPECT_TRUE(TakeDraws().empty());
}

TEST_F(TextRendererTest, TheBuiltInFontTextureComesBackAfterADeviceReset)
{
    const TextRenderer::Glyph before = text_->GetGlyph('Q');
    text_->OnDeviceLost();
    EXPECT_FALSE(text_->GetFontTexture());
    text_->OnDeviceRestored();
    ASSERT_TRUE(text_->GetFontTexture());
    EXPECT_EQ(text_->GetFontTexture()->GetWidth(), 512u);
    EXPECT_EQ(std::memcmp(&text_->GetGlyph('Q'), &before, sizeof before), 0);
}

TEST_F(TextRendererTest, AFontOnDiskTakesItsWidthsFromTheFileAndItsPictureFromTheDds)
{
    DAL_Pixels picture;
    ASSERT_TRUE(picture.Allocate(256, 256, 4));
    std::memset(picture.Data(), 0xFF, picture.Size());
    ASSERT_TRUE(SaveImage(picture, "Tiny.dds"));
    // Widths of 'A' (8) and 'B' (300, held to one cell); the file ends
    // there, so later codes take the whole cell.
    std::vector<std::uint8_t> widths(2 * ('B' + 1), 0);
    widths[2 * 'A'] = 8;
    widths[2 * 'B'] = 300 & 0xFF;
    widths[2 * 'B' + 1] = 300 >> 8;
    folder_.Write("Tiny.fnt", widths);

    const TextRenderer tiny(renderer_, "Tiny.fnt");
    ASSERT_TRUE(tiny.GetFontTexture());
    EXPECT_FLOAT_EQ(tiny.GetGlyph('A').uR - tiny.GetGlyph('A').uL, 8.0f / 256.0f);
    EXPECT_FLOAT_EQ(tiny.GetGlyph('B').uR - tiny.GetGlyph('B').uL, kCellU);
    EXPECT_FLOAT_EQ(tiny.GetGlyph('C').uR - tiny.GetGlyph('C').uL, kCellU);
    EXPECT_FLOAT_EQ(tiny.GetGlyph('C').vT, 4 * kCellU + 1.5f / 256.0f);

    // Without the width file nothing draws or advances.
    const TextRenderer missing(renderer_, "Missing.fnt");
    DAL_Rect size;
    missing.MeasureText("ABC", size, 1.0f);
    EXPECT_EQ(size.right, 0);
    EXPECT_EQ(size.bottom, 0);
}
