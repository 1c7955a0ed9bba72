/*
 * Checks the faces a font builds through FreeType: metrics, glyph records, kerning, lookups by
 * code, atlas pages and glyphs rendered on demand, and also the step that turns a FreeType bitmap
 * into coverage bytes. Most tests take a face from the fixture's helpers and compare two views of
 * it: the records, which hold whole pixels, and the lookup results, which are fractions of the
 * back-buffer width and so are multiplied by kBackbufferWidth first. The atlas test reads page
 * texels back through the device. Order matters in the on-demand tests, because a lookup there
 * renders the glyph and changes its record.
 */
#include "core/DataDocument.h"
#include "support/FontDeviceFixture.h"
#include "ui/FontAtlasPage.h"
#include "ui/FreeTypeApi.h"
#include "ui/GlyphBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using FontFaceTest = FontDeviceFixture;

// Goes from the character to its record number and from there to the record. The cast to an
// unsigned byte keeps codes above 127 from becoming negative indexes where char is signed. There
// is no test for kNoGlyphRecord, so callers pass characters that have a record, and the face must
// outlive the returned reference.
const Glyph& GlyphOf(const RefHolder<FontFace>& face, char character)
{
    return face->GetGlyphs()[static_cast<std::size_t>(face->GetAsciiRecord(static_cast<std::uint8_t>(character)))];
}

// The width of the glyph's box in whole pixels. It is separate from XAdvance, the distance to the
// next glyph: bold widens the one and leaves the other alone.
std::int32_t BoxWidth(const Glyph& glyph)
{
    return glyph.RCR - glyph.RCL;
}

TEST_F(FontFaceTest, DejaVuSansBuildsItsMetricsFromFreeTypeAtOneHundredTwentyDpi)
{
    const RefHolder<Font> font = Sans();
    const RefHolder<FontFace> face = FaceOf(font, 10.0f);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->IsReady());
    EXPECT_TRUE(face->IsScaleable());
    EXPECT_TRUE(face->HasKerning());
    // Height 10 at 120 dpi is an em of 16.67 pixels.
    FT_Face ft = font->GetFreeTypeFace();
    // 10 * 120 / 72 is 16.67, and FreeType's whole-number field holds it rounded to 17.
    EXPECT_EQ(ft->size->metrics.y_ppem, 17);
    // The descent is negative, so subtracting it adds the part below the baseline: an ascent of 15
    // and a descent of -4 would give 15 + 4 + 1 = 20.
    EXPECT_EQ(face->GetLineHeight(), face->GetAscent() - face->GetDescent() + 1);
    EXPECT_GT(face->GetAscent(), 12);
    EXPECT_LT(face->GetDescent(), 0);
    // The overhang is set even though no bold was asked for here; it is the same one pixel that
    // the bold test below finds added to the boxes.
    EXPECT_EQ(face->GetGlyphOverhang(), 1);
    EXPECT_FLOAT_EQ(face->GetGlyphItalics(), static_cast<float>(face->GetLineHeight()) * 0.207f);
    // The full set: one record per glyph, every code mapped.
    EXPECT_EQ(face->GetGlyphs().size(), static_cast<std::size_t>(ft->num_glyphs));
    // With one record per glyph the record number and FreeType's glyph index are the same number,
    // so the map can be compared with FreeType directly.
    EXPECT_EQ(face->GetCharsMap().at(0x263A), FT_Get_Char_Index(ft, 0x263A));

    // Results are in back-buffer widths, taken at every call.
    const GlyphAdvance advance = face->GetAdvance('H');
    EXPECT_FLOAT_EQ(advance.advance * kBackbufferWidth, static_cast<float>(GlyphOf(face, 'H').XAdvance));
    EXPECT_FLOAT_EQ(advance.lineHeight * kBackbufferWidth, static_cast<float>(face->GetLineHeight()));
    const GlyphAndAdvance both = face->GetGlyphAdvance('H');
    EXPECT_EQ(both.advance.advance, advance.advance);
    EXPECT_TRUE(both.glyph.page);
    EXPECT_FLOAT_EQ((both.glyph.quad.right - both.glyph.quad.left) * kBackbufferWidth,
                    static_cast<float>(BoxWidth(GlyphOf(face, 'H'))));
}

// The font answers for a face of its own what the face holds, and false or
// 0 without one.
TEST_F(FontFaceTest, TheFontReadsItsFacesStyleAndSize)
{
    const RefHolder<Font> font = Sans();
    // The arguments run width, height, weight, character set, bold, underscored, italic,
    // antialiased, and last whether to build in the background. The mix of true and false lets a
    // swapped pair of neighbours such as underscored and italic show up below.
    const RefHolder<FontFace> face = font->GetFace(6.0f, 11.0f, 700, 2, true, true, false, false, false);
    ASSERT_TRUE(face);
    EXPECT_TRUE(font->IsFaceReady(face));
    EXPECT_FLOAT_EQ(font->GetFaceWidth(face), face->GetWidth());
    EXPECT_FLOAT_EQ(font->GetFaceHeight(face), 11.0f);
    EXPECT_EQ(font->GetFaceWeight(face), face->GetWeight());
    EXPECT_EQ(font->GetFaceCharset(face), 2);
    EXPECT_TRUE(font->IsFaceBold(face));
    EXPECT_TRUE(font->IsFaceUnderscored(face));
    EXPECT_FALSE(font->IsFaceItalic(face));
    EXPECT_FALSE(font->IsFaceAntialiased(face));
    const RefHolder<FontFace> italic = FaceOf(font, 11.0f, 0, false, true);
    EXPECT_TRUE(font->IsFaceItalic(italic));
    EXPECT_TRUE(font->IsFaceAntialiased(italic));
    EXPECT_FALSE(font->IsFaceBold(italic));

    const RefHolder<FontFace> none;
    EXPECT_FALSE(font->IsFaceReady(none));
    EXPECT_EQ(font->GetFaceHeight(none), 0.0f);
    EXPECT_EQ(font->GetFaceWeight(none), 0);
    EXPECT_FALSE(font->IsFaceBold(none));
}

TEST_F(FontFaceTest, BoldWidensEveryGlyphByTheOverhangAndItalicByTheSlant)
{
    const RefHolder<Font> font = Sans();
    const RefHolder<FontFace> plain = FaceOf(font, 10.0f, 1);
    const RefHolder<FontFace> bold = FaceOf(font, 10.0f, 1, true);
    const RefHolder<FontFace> italic = FaceOf(font, 10.0f, 1, false, true);
    // Were both requests answered with one shared face, the comparisons below would set a face
    // against itself.
    ASSERT_NE(plain, bold);
    // Boxes grow by whole pixels, so the slant is rounded up: a line height of 20 gives 4.14 and
    // therefore 5.
    const auto slant = static_cast<std::int32_t>(std::ceil(static_cast<float>(plain->GetLineHeight()) * 0.207f));
    for (char character : {'H', 'm', 'W', '1'})
    {
        SCOPED_TRACE(character);
        EXPECT_EQ(BoxWidth(GlyphOf(bold, character)), BoxWidth(GlyphOf(plain, character)) + 1);
        // The sheared outline is wider itself, and the box gains the slant.
        EXPECT_GE(BoxWidth(GlyphOf(italic, character)), BoxWidth(GlyphOf(plain, character)) + slant);
        // Only the ink gets wider. The pen moves as far as in the plain face, so a bold glyph may
        // reach into the space before the next one.
        EXPECT_EQ(GlyphOf(bold, character).XAdvance, GlyphOf(plain, character).XAdvance);
    }
}

TEST_F(FontFaceTest, KerningIsFoundCachedAndNeverNarrowsAndIsOffWithoutPairsOrWhenNotAsked)
{
    const RefHolder<FontFace> face = FaceOf(Sans(), 10.0f);
    ASSERT_TRUE(face->HasKerning());
    // "AV" kerns negatively in DejaVu Sans: the pair keeps the plain advance.
    FT_Vector pair{};
    FT_Face ft = Sans()->GetFreeTypeFace();
    // FreeType takes the left glyph first, while GetKernedAdvance takes the current character
    // first and the one before it second, hence 'A', 'V' here and 'V', 'A' below.
    ASSERT_EQ(FT_Get_Kerning(ft, FT_Get_Char_Index(ft, 'A'), FT_Get_Char_Index(ft, 'V'), FT_KERNING_DEFAULT, &pair), 0);
    // The pair must really kern negatively, or the next check would hold without any limit being
    // applied.
    ASSERT_LT(pair.x, 0);
    EXPECT_FLOAT_EQ(face->GetKernedAdvance('V', 'A').advance, face->GetAdvance('V').advance);
    // The key has the record of the character before in its upper 16 bits and the current one in
    // its lower 16. Records 36 and 57 would give 36 * 65536 + 57 = 2359353.
    const std::uint32_t key = (static_cast<std::uint32_t>(face->GetAsciiRecord('A')) << 16) |
                              static_cast<std::uint32_t>(face->GetAsciiRecord('V'));
    // The map holds the finished advance in pixels, not the kerning distance, so a hit needs no
    // further sum. For this pair that is the plain advance, since the negative kerning was
    // dropped.
    EXPECT_EQ(face->GetKerningMap().at(key), GlyphOf(face, 'V').XAdvance);
    EXPECT_FLOAT_EQ(face->GetKernedAdvanceWide('V', 'A').advance, face->GetAdvance('V').advance);
    // A character without a glyph advances nothing.
    EXPECT_EQ(face->GetKernedAdvanceWide(0x10FFFF, 'A').advance, 0.0f);

    // The monospaced face has no pairs, and a font without kerning uses none.
    const RefHolder<Font> mono = GetFontManager()->GetFont(FontFolder::kMono, 0, false, true);
    // Two separate reasons for no kerning: this font was asked for with kerning but has no pairs,
    // while the next one has pairs but was asked for without.
    EXPECT_FALSE(FaceOf(mono, 10.0f, 1)->HasKerning());
    EXPECT_FALSE(FaceOf(Sans(false), 10.0f, 1)->HasKerning());
}

// The single-byte set holds the glyphs of the codes 0-255, which are
// Latin-1's and Unicode's alike: the code lookups serve them all but DEL and
// the C1 controls. A visible character the face lacks shows its
// missing-glyph symbol (glyph 0), so that nothing typed vanishes; controls,
// private-use and zero-width characters stay without a glyph.
TEST_F(FontFaceTest, TheSingleByteSetServesLatinOneAndShowsGlyphZeroForWhatItLacks)
{
    const RefHolder<Font> font = Sans();
    const RefHolder<FontFace> face = FaceOf(font, 10.0f, 1);
    EXPECT_LT(face->GetGlyphs().size(), 300u);
    EXPECT_TRUE(face->GetCharsMap().empty());
    // A control code has no glyph of its own: it shows the missing-glyph symbol.
    ASSERT_NE(face->GetAsciiRecord(1), kNoGlyphRecord);
    EXPECT_EQ(GlyphOf(face, 1).GIndex, 0);
    const GlyphLookup missing = face->GetGlyph(1);
    // The symbol must cover some texels, because from here on its left texture edge serves to
    // recognise it among the other glyphs.
    ASSERT_GT(missing.uv.right - missing.uv.left, 0.0f);
    // É, ß, ü and the no-break space: the byte lookup and the wide lookup have to reach the same
    // glyph for each.
    for (const std::uint32_t code : {0xC9u, 0xDFu, 0xFCu, 0xA0u})
    {
        EXPECT_EQ(face->GetAdvanceWide(code).advance, face->GetAdvance(static_cast<std::uint8_t>(code)).advance)
            << code;
        EXPECT_EQ(face->GetGlyphWide(code).uv.left, face->GetGlyph(static_cast<std::uint8_t>(code)).uv.left) << code;
    }
    // Without this, a face that showed the missing-glyph symbol for ü in both lookups would pass
    // the loop above.
    EXPECT_NE(face->GetGlyphWide(0xFC).uv.left, missing.uv.left);
    EXPECT_GT(face->GetAdvanceWide('A').advance, 0.0f);
    // A Chinese character, a check mark and a smiling face: visible, but outside the codes 0-255.
    // They take the symbol's room as well as its picture, so the text after them does not slide
    // over it.
    for (const std::uint32_t code : {0x65E5u, 0x2713u, 0x263Au})
    {
        EXPECT_EQ(face->GetGlyphWide(code).uv.left, missing.uv.left) << code;
        EXPECT_GT(face->GetAdvanceWide(code).advance, 0.0f) << code;
    }
    // A C1 control, DEL, a private-use code, the zero-width space, the byte order mark and the
    // last Unicode code point. Callers get a lookup without a page and an advance of 0, and must
    // not draw from it.
    for (const std::uint32_t code : {0x85u, 0x7Fu, 0xE001u, 0x200Bu, 0xFEFFu, 0x10FFFFu})
    {
        EXPECT_FALSE(face->GetGlyphWide(code).page) << code;
        EXPECT_EQ(face->GetAdvanceWide(code).advance, 0.0f) << code;
    }
}

// A full face shows its own glyph 0 for what it lacks as well.
TEST_F(FontFaceTest, AFullFaceShowsItsMissingGlyphForACharacterItLacks)
{
    const RefHolder<FontFace> face = FaceOf(Sans(), 10.0f);
    // The font really has to lack this character, otherwise the lookup would show its own glyph
    // and prove nothing about the replacement.
    ASSERT_EQ(face->GetCharsMap().count(0x65E5), 0u);
    const GlyphLookup box = face->GetGlyphWide(0x65E5);
    EXPECT_TRUE(box.page);
    EXPECT_FLOAT_EQ(face->GetAdvanceWide(0x65E5).advance * kBackbufferWidth,
                    static_cast<float>(face->GetGlyphs()[0].XAdvance));
    EXPECT_FALSE(face->GetGlyphWide(0xE001).page);
}

TEST_F(FontFaceTest, AtlasPagesKeepTheOriginClearAndNoTwoGlyphsShareATexel)
{
    const RefHolder<FontFace> face = FaceOf(Sans(), 10.0f);
    std::uint32_t pageCount = 0;
    // Counts up to the first empty slot, so pages are expected to fill from 0 without gaps; the
    // limit keeps the index inside the page slots.
    while (pageCount < FontFace::kPageCount && face->GetPage(pageCount))
        ++pageCount;
    ASSERT_GE(pageCount, 1u);
    for (std::uint32_t index = 0; index < pageCount; ++index)
    {
        SCOPED_TRACE(index);
        const RefHolder<DAL_Texture2D>& page = face->GetPage(index);
        const std::uint32_t width = page->GetWidth();
        const std::uint32_t height = page->GetHeight();
        EXPECT_EQ(width % 32, 0u);
        EXPECT_LE(width, 1024u);
        std::vector<std::uint8_t> coverage;
        ASSERT_TRUE(FontAtlasPage::ReadCoverage(*device_, page, coverage));
        // Texel 0 is the page's top left corner and must stay empty whatever glyphs the page
        // holds.
        EXPECT_EQ(coverage[0], 0);
        // One mark per texel, started afresh for each page, since glyphs on different pages may
        // share coordinates.
        std::vector<std::uint8_t> claimed(coverage.size(), 0);
        std::uint32_t inked = 0;
        for (const Glyph& glyph : face->GetGlyphs())
        {
            if (glyph.TIndex != index)
                continue;
            // The edges are stored as fractions of the page. Rounding brings back the whole texel,
            // where cutting off could turn 2.9999 into 2 and report an overlap that is not there.
            const auto left = static_cast<std::uint32_t>(std::lround(glyph.UVL * static_cast<float>(width)));
            const auto right = static_cast<std::uint32_t>(std::lround(glyph.UVR * static_cast<float>(width)));
            const auto top = static_cast<std::uint32_t>(std::lround(glyph.UVT * static_cast<float>(height)));
            const auto bottom = static_cast<std::uint32_t>(std::lround(glyph.UVB * static_cast<float>(height)));
            ASSERT_LE(right, width);
            ASSERT_LE(bottom, height);
            bool hasInk = false;
            for (std::uint32_t y = top; y < bottom; ++y)
            {
                for (std::uint32_t x = left; x < right; ++x)
                {
                    // The old value is compared and the mark set in one step: the first glyph
                    // finds 0 and leaves 1, and a second one on the same texel finds that 1 and
                    // fails.
                    ASSERT_EQ(claimed[y * width + x]++, 0) << "overlap at " << x << "," << y;
                    hasInk = hasInk || coverage[y * width + x] != 0;
                }
            }
            inked += hasInk ? 1 : 0;
            // A record that names a page must have something drawn there, so a glyph without ink,
            // such as a space, may not point at a page.
            EXPECT_TRUE(hasInk);
        }
        EXPECT_GT(inked, 0u);
    }
}

TEST_F(FontFaceTest, OnDemandGlyphsRenderOnFirstUseStayPutAndRenderAgainAfterDeviceLoss)
{
    const RefHolder<FontFace> face = FaceOf(Sans(), 10.0f, FontFace::kOnDemandSet);
    // Letters are rendered by the build, everything else waits.
    EXPECT_EQ(GlyphOf(face, 'a').TIndex, 0u);
    const std::int32_t record = static_cast<std::int32_t>(face->GetCharsMap().at(0x263A));
    // The code is already mapped to a record, but that record carries a marker instead of a page
    // until the first lookup renders it.
    EXPECT_EQ(face->GetGlyphs()[static_cast<std::size_t>(record)].TIndex, kGlyphNotRendered);

    const GlyphLookup first = face->GetGlyphWide(0x263A);
    ASSERT_TRUE(first.page);
    EXPECT_EQ(first.page, face->GetPage(0));
    EXPECT_GT(first.uv.right, first.uv.left);
    EXPECT_GT(first.quad.bottom, first.quad.top);
    const GlyphLookup again = face->GetGlyphWide(0x263A);
    EXPECT_EQ(again.page, first.page);
    // The second lookup reuses the texels of the first; a glyph rendered again would have landed
    // elsewhere on the page.
    EXPECT_FLOAT_EQ(again.uv.left, first.uv.left);

    face->ReleaseTextures();
    EXPECT_FALSE(face->GetPage(0));
    // The texels went with the page, so the record must fall back to the marker. If it kept its
    // old place, later lookups would draw from a page that does not hold the glyph.
    EXPECT_EQ(face->GetGlyphs()[static_cast<std::size_t>(record)].TIndex, kGlyphNotRendered);
    face->ReloadTextures();
    const GlyphLookup afterLoss = face->GetGlyphWide(0x263A);
    ASSERT_TRUE(afterLoss.page);
    EXPECT_EQ(afterLoss.page, face->GetPage(0));
    // The first glyph on a fresh page goes to the page's first free corner.
    EXPECT_FLOAT_EQ(afterLoss.uv.left, 3.0f / 1024.0f);
    // A face on demand holds only what was used so far and is not written out: callers of Export
    // have to expect null.
    EXPECT_EQ(face->Export(), nullptr);
}

TEST_F(FontFaceTest, AnOnDemandGlyphRendersAtItsOwnFaceSizeAfterAnotherFaceWasBuilt)
{
    const RefHolder<Font> font = Sans();
    const RefHolder<FontFace> small = FaceOf(font, 10.0f, FontFace::kOnDemandSet);
    const RefHolder<FontFace> large = FaceOf(font, 40.0f, FontFace::kOnDemandSet);
    // Both faces draw from one FreeType face, whose size is whatever was set last, here that of
    // the large face. The lookup has to select its own size again before rendering.
    const GlyphLookup smallGlyph = small->GetGlyphWide(0x263A);
    const GlyphLookup largeGlyph = large->GetGlyphWide(0x263A);
    const float smallHeight = smallGlyph.quad.bottom - smallGlyph.quad.top;
    const float largeHeight = largeGlyph.quad.bottom - largeGlyph.quad.top;
    // 40 / 10 is 4; the slack covers edges that fall on whole pixels, as 12 and 46 rows would give
    // 3.83.
    EXPECT_NEAR(largeHeight / smallHeight, 4.0f, 0.5f);
    const float smallRows = (smallGlyph.uv.bottom - smallGlyph.uv.top) * 1024.0f;
    // The quad alone could have the right size while its texels were rendered at another one and
    // stretched, so the rows on the page are compared with it too.
    EXPECT_NEAR(smallRows, smallHeight * kBackbufferWidth, 2.0f);
}

TEST(GlyphBitmap, OneBitPixelsBecomeFullCoverageAndBoldSmearsToTheRight)
{
    // Two rows of 10 columns: bits 0 and 9 of the first row set, none of the second.
    std::uint8_t rows[] = {0x80, 0x40, 0x00, 0x00};
    FT_Bitmap bitmap{};
    bitmap.rows = 2;
    bitmap.width = 10;
    // Ten columns at one bit each need two bytes a row, highest bit first: 0x80 is column 0, and
    // 0x40 in the second byte is column 8 + 1 = 9. The last six bits are padding.
    bitmap.pitch = 2;
    bitmap.buffer = rows;
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    const auto glyph = GlyphBitmap::FromSlot(bitmap, 1, 1);
    ASSERT_NE(glyph, nullptr);
    // Ten columns and one more for the smear, without which the bold copy of column 9 would have
    // no place.
    EXPECT_EQ(glyph->width, 11);
    EXPECT_EQ(glyph->Row(0)[0], 255);
    EXPECT_EQ(glyph->Row(0)[1], 255);
    EXPECT_EQ(glyph->Row(0)[9], 255);
    EXPECT_EQ(glyph->Row(0)[10], 255);
    EXPECT_EQ(glyph->Row(0)[5], 0);
    // The second row is blank, so the box ends after the first.
    EXPECT_EQ(glyph->boxBottom, 1);

    std::uint8_t blank[4] = {};
    bitmap.buffer = blank;
    // A bitmap without ink gives no glyph at all rather than an empty one, so callers must test
    // for null.
    EXPECT_EQ(GlyphBitmap::FromSlot(bitmap, 0, 0), nullptr);
}
} // namespace
