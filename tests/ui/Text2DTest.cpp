/*
 * Checks how a text style measures and draws by recording the calls it makes on the canvas. SetUp
 * starts the renderer, installs a recording canvas as the global instance, begins it on the
 * overlay and gives the style a font, in that order. A test then changes the style, draws, and
 * reads canvas_->texts, which lists the texts in drawing order. Recorded texts pile up, so the
 * tests that draw twice clear the list in between. The last test leaves drawing aside and takes a
 * face through export, a file on disk and loading again.
 */
#include "core/DataDocument.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/WString.h"
#include "support/FontFolder.h"
#include "support/LayerRenderer.h"
#include "ui/Canvas2D.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/Text2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// One text the canvas was asked to draw.
struct RecordedText
{
    float x = 0.0f;
    float y = 0.0f;
    Vector4 colour;
    bool gradient = false;
    // Borrowed and kept to compare identity; the record does not keep the face alive.
    const FontFace* face = nullptr;
    // A copy of the characters, so the record stays valid after the caller's buffer is gone.
    std::string text;
};

// A canvas that keeps the texts handed to it instead of drawing them.
class RecordingTextCanvas : public Canvas2D
{
public:
    explicit RecordingTextCanvas(Renderer& renderer) : Canvas2D(renderer) {}

    void DrawText(const Text2D& style, const float* position, std::uint32_t, const Vector4& colour, const char* text,
                  const RefHolder<DAL_Texture2D>* gradient) override
    {
        // A gradient counts when a pointer is passed and the holder behind it is not empty.
        texts.push_back({position[0], position[1], colour, gradient != nullptr && *gradient,
                         style.GetFace().Get(), text});
    }

    std::vector<RecordedText> texts;
};

// Text styles in DejaVu Sans on a 1280 x 720 Direct3D 11 stand-in, drawn
// through a recording global canvas on the overlay.
class Text2DTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 0, 1280, 720));
        auto canvas = std::make_unique<RecordingTextCanvas>(renderer_);
        // The raw pointer is taken before the move, since the local unique_ptr gives the canvas
        // away on the next line.
        canvas_ = canvas.get();
        Canvas2D::ReplaceInstance(std::move(canvas));
        canvas_->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
        style_ = std::make_unique<Text2D>(FontFolder::kSans, 0);
        ASSERT_TRUE(style_->SetStyle(16.0f, 400, 0, 0, true));
    }
    void TearDown() override
    {
        // The style lets go of its font before the renderer shuts down, and before fonts_,
        // destroyed later with the fixture, takes the font manager down.
        style_.reset();
        renderer_.Shutdown();
    }

    FontFolder fonts_;
    RecordingTextCanvas* canvas_ = nullptr;
    std::unique_ptr<Text2D> style_;
};

TEST_F(Text2DTest, StartsWhiteAtWeight400WithTheTextualDefaults)
{
    const Text2D plain(FontFolder::kSans, 0);
    EXPECT_EQ(plain.GetColor().x, 1.0f);
    EXPECT_EQ(plain.GetColor().w, 1.0f);
    EXPECT_EQ(plain.GetWeight(), 400);
    EXPECT_EQ(plain.GetBlendMode(), 1);
    // Until SetStyle is called there is no face, and measuring answers 0.
    EXPECT_FALSE(plain.GetFace());
    EXPECT_EQ(plain.GetWidth("abc", -1), 0.0f);
}

TEST_F(Text2DTest, AShadowWinsOverTheOutlineAndAZeroShadowColourTurnsItOff)
{
    // The low byte of a colour is x and the top byte is w: 0xFF0000FF is opaque red, 0x80000000 is
    // black at 128/255.
    style_->SetColor(0xFF0000FFu);
    style_->SetShadowOffset(2.0f);
    style_->SetShadowColor(0x80000000u);
    style_->SetOutlineWidth(1.0f);
    style_->SetOutlineColor(0xFF00FF00u);
    style_->DrawTextAt(0.5f, 0.25f, 0, "Hi");
    // One shadow copy, then the text over it. The outline adds nothing although its width and
    // colour are set.
    ASSERT_EQ(canvas_->texts.size(), 2u);
    // Pixels are divided by the layer's width on both axes: 2 / 1280 = 0.0015625 is added to y as
    // well, not 2 / 720.
    const float d = 2.0f / 1280.0f;
    EXPECT_FLOAT_EQ(canvas_->texts[0].x, 0.5f + d);
    EXPECT_FLOAT_EQ(canvas_->texts[0].y, 0.25f + d);
    EXPECT_FLOAT_EQ(canvas_->texts[0].colour.w, 0x80 / 255.0f);
    EXPECT_FLOAT_EQ(canvas_->texts[1].x, 0.5f);
    EXPECT_FLOAT_EQ(canvas_->texts[1].colour.x, 1.0f);
    EXPECT_EQ(canvas_->texts[1].face, style_->GetFace().Get());

    canvas_->texts.clear();
    style_->SetShadowColor(0);
    style_->DrawTextAt(0.5f, 0.25f, 0, "Hi");
    // Four outline copies and then the text itself, at index 4; the loop below looks at the
    // copies.
    ASSERT_EQ(canvas_->texts.size(), 5u);
    const float o = 1.0f / 1280.0f;
    const float expected[4][2] = {{o, o}, {-o, -o}, {o, -o}, {-o, o}};
    for (int copy = 0; copy < 4; ++copy)
    {
        EXPECT_FLOAT_EQ(canvas_->texts[copy].x, 0.5f + expected[copy][0]);
        EXPECT_FLOAT_EQ(canvas_->texts[copy].y, 0.25f + expected[copy][1]);
        EXPECT_FLOAT_EQ(canvas_->texts[copy].colour.y, 1.0f);
    }
}

TEST_F(Text2DTest, OnlyTheTextItselfCarriesTheGradientAndOffsetsFollowTheLayerWidth)
{
    const RefHolder<DAL_Texture2D> gradient = SolidTexture(0xFFFFFFFFu);
    style_->SetGradient(gradient);
    style_->SetShadowOffset(2.0f);
    style_->SetShadowColor(0xFF000000u);
    Canvas2D::ResizeLayer(0, 640, 360);
    // Begun again after the resize, on the resized layer, so the same 2 pixels now come to 2 / 640
    // = 0.003125.
    canvas_->Begin(0, nullptr, false, false, nullptr);
    ASSERT_EQ(canvas_->GetWidth(), 640u);
    style_->DrawTextAt(0.0f, 0.0f, 0, "x");
    ASSERT_EQ(canvas_->texts.size(), 2u);
    EXPECT_FLOAT_EQ(canvas_->texts[0].x, 2.0f / 640.0f);
    EXPECT_FALSE(canvas_->texts[0].gradient);
    EXPECT_TRUE(canvas_->texts[1].gradient);
}

TEST_F(Text2DTest, ALongFormatIsCutAt1023Characters)
{
    const std::string long_(2000, 'w');
    style_->DrawFormat(0.0f, 0.0f, 0, "%s!", long_.c_str());
    ASSERT_EQ(canvas_->texts.size(), 1u);
    // Uncut, the result would be 2001 characters; the cut drops 977 of the letters and the "!"
    // after them.
    EXPECT_EQ(canvas_->texts[0].text, long_.substr(0, 1023));
    canvas_->texts.clear();
    style_->DrawFormat(0.0f, 0.0f, 0, "P %i : E %i", 3, 12);
    EXPECT_EQ(canvas_->texts[0].text, "P 3 : E 12");
}

TEST_F(Text2DTest, Charset2AsksForTheOnDemandFace)
{
    ASSERT_TRUE(style_->SetStyle(18.0f, 400, 2, 0, true));
    EXPECT_EQ(style_->GetCharset(), 2);
    // Spells out the request the style should have made. Equal holders show that the style has
    // this very face and not merely one like it.
    const RefHolder<FontFace> onDemand = style_->GetFont()->GetFace(0.0f, 18.0f, 400, FontFace::kOnDemandSet, false, false, false, true,
                                                                    false);
    EXPECT_EQ(style_->GetFace(), onDemand);
}

TEST_F(Text2DTest, EightBitTextIsMeasuredByteForByte)
{
    ASSERT_TRUE(style_->SetStyle(16.0f, 400, FontFace::kSingleByteSet, 0, true));
    const float plain = style_->GetWidth("ab", -1);
    EXPECT_GT(plain, 0.0f);
    // A length of 2 stops after "ab", while -1 measures up to the terminator.
    EXPECT_FLOAT_EQ(style_->GetWidth("abcd", 2), plain);
    // Each byte is the Latin-1 code of its value: the two bytes of UTF-8's
    // "\u00E9" measure as two characters.
    const float twoMore = style_->GetWidth("ab\xC3\xA9", -1);
    EXPECT_FLOAT_EQ(twoMore, style_->GetWidthWide(WString(u"ab\u00C3\u00A9"), -1));
    EXPECT_GT(twoMore, plain);
    EXPECT_FLOAT_EQ(style_->GetWidthWide(WString(u"ab"), -1), plain);
    float size[2] = {};
    style_->Measure("ab", -1, size);
    EXPECT_FLOAT_EQ(size[0], plain);
    EXPECT_GT(size[1], 0.0f);
    EXPECT_GT(style_->GetLineHeight(), 0);
}
} // namespace

TEST_F(Text2DTest, AStyleOverAnEngineFontFileTakesTheFilesFaceWhateverTheSize)
{
    const RefHolder<Font> font = GetFontManager()->GetFont(FontFolder::kSans, 0, false, true);
    const std::unique_ptr<DataDocument> document =
        font->ExportFace(font->GetFace(0.0f, 12.0f, 400, 1, false, false, false, true, false));
    ASSERT_NE(document, nullptr);
    MemoryStream bytes;
    bytes.Open(nullptr, 0, OpenMode::kWrite);
    ASSERT_EQ(document->Save(&bytes), 1);
    // The length is passed along because a saved document may contain zero bytes.
    fonts_.WriteFile("Fonts/Sans12.bml",
                     std::string(static_cast<const char*>(bytes.GetData()), static_cast<std::size_t>(bytes.Size())));

    Text2D file("Fonts/Sans12.bml", 1);
    // Size 10 and charset 2 differ from the 12 and 1 the face was exported with, and the file's
    // own face is still the one used.
    ASSERT_TRUE(file.SetStyle(10.0f, 0, 2, 0, true));
    ASSERT_TRUE(file.GetFace());
    EXPECT_EQ(file.GetFace().Get(), file.GetFont()->GetFileFace().Get());
    EXPECT_GT(file.GetWidth("abc", -1), 0.0f);
    Text2D missing("Fonts/None.bml", 1);
    // A file that is not there shows in SetStyle's answer, after the constructor has already run.
    EXPECT_FALSE(missing.SetStyle(10.0f, 0, 2, 0, true));
}
