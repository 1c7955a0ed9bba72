/*
 * Checks how the font manager shares, drops and restores fonts and their faces, and what happens
 * when a font file cannot be read. The manager finds a font again by its path and kerning without
 * counting as a holder, so a font ends with its last outside holder; faces made on request are
 * such holders. The tests therefore keep fonts and faces in named variables for as long as sharing
 * is to be seen, and read the counts at exact points. Device loss goes through the manager,
 * OnDeviceLost first and OnDeviceReset after it.
 */
#include "support/FontDeviceFixture.h"
#include "support/OneEntryPack.h"

#include "render/BuiltInFont.h"
#include "ui/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using FontManagerTest = FontDeviceFixture;

// Reads in binary mode so that no byte is changed on the way. A file that does not open gives an
// empty string, not an error.
std::string ReadWhole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FontManagerTest, OnePathGivesOneFontWhateverItsCaseAndSlashesAndKerningGivesAnother)
{
    FontManager& manager = *GetFontManager();
    const RefHolder<Font> first = manager.GetFont("Fonts/DejaVuSans.ttf", 0, false, true);
    // The variants differ in letter case, in the direction of the slash and in a doubled slash.
    // The font found first is still held, so each request has something to find.
    for (const char* variant : {"fonts/dejavusans.ttf", "FONTS\\DejaVuSans.ttf", "Fonts//DejaVuSans.ttf"})
        EXPECT_EQ(manager.GetFont(variant, 0, false, true), first) << variant;
    // A found font comes back as it is, whatever the later kind.
    EXPECT_EQ(manager.GetFont("Fonts/DejaVuSans.ttf", 1, true, true), first);
    // The one reference is the variable above. The manager's own entry is not counted, for
    // otherwise the last release could never drop the font.
    EXPECT_EQ(first->GetRefCount(), 1);
    const RefHolder<Font> unkerned = manager.GetFont("Fonts/DejaVuSans.ttf", 0, false, false);
    EXPECT_NE(unkerned, first);
    EXPECT_EQ(manager.GetFontCount(), 2u);
}

TEST_F(FontManagerTest, TheLastReleaseDropsTheFontAndTheNextRequestLoadsItAgain)
{
    FontManager& manager = *GetFontManager();
    // The third argument lets the font load in the background, so the wait has to come before its
    // FreeType face and charmaps are read.
    RefHolder<Font> font = manager.GetFont(FontFolder::kSans, 0, true, true);
    EXPECT_TRUE(font->WaitUntilLoaded());
    EXPECT_NE(font->GetFreeTypeFace(), nullptr);
    EXPECT_GT(font->GetCharmapCount(), 0);
    font.Release();
    // The entry goes at once with the release, not at some later clean-up.
    EXPECT_EQ(manager.GetFontCount(), 0u);
    font = manager.GetFont(FontFolder::kSans, 0, false, true);
    EXPECT_EQ(manager.GetFontCount(), 1u);
}

// A TrueType file that is missing, that FreeType does not read, or whose
// tables are cut off is named once, a mod's cut copy giving way to the
// game's own; without a copy that reads, the font draws in the program's
// built-in font: its texts take room and ink, never blank. An engine font
// file that does not read has no faces.
TEST_F(FontManagerTest, AFontFileThatCannotBeReadIsNamedAndDrawsInTheBuiltInFont)
{
    const std::string whole = ReadWhole(TOLV_DEJAVU_SANS);
    // The table directory stands at the start of a TrueType file, so the first half still names
    // its tables, while data they point to lies past the cut.
    const std::string half = whole.substr(0, whole.size() / 2);
    const std::string cut = "it is cut off at byte " + std::to_string(half.size()) + " of the ";
    const std::string builtIn = std::string("; ") + Font::kDrawnInBuiltInFont + "\n";
    folder_->WriteFile("Fonts/Garbage.ttf", std::string(512, 'x'));
    folder_->WriteFile("Fonts/Garbage.fnt", std::string(512, 'x'));
    // Three places for the cut file: loose here, in a pack with a whole loose file beside it, and
    // in a pack with nothing beside it. Only the second has something better to fall back on.
    folder_->WriteFile("Fonts/Cut.ttf", half);
    folder_->WriteFile("Fonts/Packed.ttf", whole);
    ResourceManager& files = GetResourceManager();
    // A fatal failure inside a helper ends only the helper; this wrapper stops the test too,
    // instead of letting it run without its pack.
    ASSERT_NO_FATAL_FAILURE(RegisterOneEntryPack(files, folder_->Root(), "Fonts/Packed.ttf", half, "fonts"));
    ASSERT_NO_FATAL_FAILURE(RegisterOneEntryPack(files, folder_->Root(), "Fonts/Alone.ttf", half, "alone"));
    const struct
    {
        const char* path;
        // What the line says, in pieces in their order.
        std::vector<std::string> said;
        bool builtInFont;
    } cases[] = {
        {"Fonts/Missing.ttf", {"Font [Fonts/Missing.ttf] is missing", builtIn}, true},
        {"Fonts/Garbage.ttf", {"Font [Fonts/Garbage.ttf] refused: FreeType does not read it as a font", builtIn}, true},
        {"Fonts/Cut.ttf", {"Font [Fonts/Cut.ttf] refused: " + cut, " its tables need" + builtIn}, true},
        {"Fonts/Packed.ttf",
         {"Font [Fonts/Packed.ttf] of pack [root://fonts.mod] refused: " + cut,
          " its tables need; the game's own file is read in its place\n"},
         false},
        {"Fonts/Alone.ttf",
         {"Font [Fonts/Alone.ttf] of pack [root://alone.mod] refused: " + cut,
          " its tables need; the game has no file of its own for it" + builtIn},
         true},
    };
    // The measure for line heights below, made outside the captured stretch so that only the font
    // under test can write into it.
    const RefHolder<FontFace> sans = FaceOf(Sans(), 10.0f, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        ::testing::internal::CaptureStderr();
        // Loaded at once and not in the background, so the message is written before the capture
        // ends.
        const RefHolder<Font> font = GetFontManager()->GetFont(c.path, 0, false, true);
        const std::string said = ::testing::internal::GetCapturedStderr();
        std::size_t at = 0;
        for (const std::string& piece : c.said)
        {
            // Each search starts where the last piece was found, which enforces the order and
            // leaves room for the numbers between the pieces.
            at = said.find(piece, at);
            ASSERT_NE(at, std::string::npos) << piece << "\nin: " << said;
        }
        // One line break means one line: the trouble is named once and not repeated for each
        // attempt to read the file.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // A font that fell back still counts as loaded, so callers need no separate path for it.
        EXPECT_TRUE(font->IsLoaded());
        const RefHolder<FontFace> face = FaceOf(font, 10.0f, 1);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->IsBuiltIn(), c.builtInFont);
        // The built-in font does not come from FreeType, so there is no face to hand out. Whoever
        // uses GetFreeTypeFace has to allow for null.
        EXPECT_EQ(font->GetFreeTypeFace() == nullptr, c.builtInFont);
        // Every glyph has its ink on a page; a line takes about the height
        // the file's face would have given it.
        const GlyphLookup a = face->GetGlyph('A');
        EXPECT_TRUE(a.page);
        EXPECT_GT(a.quad.right, a.quad.left);
        EXPECT_GT(a.uv.right, a.uv.left);
        // A quarter is allowed either way, as the built-in picture has proportions of its own.
        EXPECT_NEAR(face->GetLineHeightInUnits(), sans->GetLineHeightInUnits(), 0.25f * sans->GetLineHeightInUnits());
        EXPECT_GT(face->MeasureText("text", -1).x1, 0.0f);
        // The built-in font gives every character one advance.
        if (c.builtInFont)
            EXPECT_NEAR(face->MeasureText("text", -1).x1, 4.0f * face->GetAdvance('x').advance, 1e-5f);
    }
    // The packs are registered with the shared resource manager and would otherwise still be there
    // for whatever runs next.
    EXPECT_TRUE(files.UnregisterPack(String("root://fonts.mod")));
    EXPECT_TRUE(files.UnregisterPack(String("root://alone.mod")));
    for (const char* path : {"Fonts/Missing.fnt", "Fonts/Garbage.fnt"})
    {
        const RefHolder<Font> font = GetFontManager()->GetFont(path, Font::kEngineFontFile, false, true);
        // An engine font file has no built-in font to fall back on, so both ways to a face give an
        // empty holder.
        EXPECT_FALSE(font->GetFace(0.0f, 10.0f, 400, 0, false, false, false, true, false)) << path;
        EXPECT_FALSE(font->GetFileFace()) << path;
    }
}

// The built-in font's face: Latin-1 and the Windows-1252 additions from the
// picture's cells, anything else as its missing-glyph question mark, every
// glyph one advance wide; its page goes with the device and comes back.
TEST_F(FontManagerTest, TheBuiltInFontServesLatinOneShowsAQuestionMarkForTheRestAndSurvivesDeviceLoss)
{
    const RefHolder<Font> font = GetFontManager()->GetFont("Fonts/None.ttf", 0, false, true);
    const RefHolder<FontFace> face = FaceOf(font, 12.0f, FontFace::kOnDemandSet);
    ASSERT_TRUE(face && face->IsBuiltIn());
    // Turns texture coordinates back into column and row of the picture's grid. On a grid 16 cells
    // wide, 'A' is 65 = 4 * 16 + 1, so column 1 of row 4. The half added to the column rounds it,
    // so a left edge slightly off the cell's border still counts for that cell.
    const auto cellOf = [](const GlyphLookup& glyph) {
        return std::make_pair(static_cast<int>(glyph.uv.left * BuiltInFont::kCells + 0.5f),
                              static_cast<int>(glyph.uv.top * BuiltInFont::kCells));
    };
    for (const std::uint32_t character : {std::uint32_t{'A'}, std::uint32_t{0xFC}, std::uint32_t{0x20AC}})
    {
        SCOPED_TRACE(character);
        // The euro sign is byte 0x80 in Windows-1252, so its cell is not the one its Unicode
        // number would give.
        const std::uint32_t cell = character == 0x20AC ? 0x80 : character;
        EXPECT_EQ(cellOf(face->GetGlyphWide(character)), std::make_pair(static_cast<int>(cell % BuiltInFont::kCells),
                                                                        static_cast<int>(cell / BuiltInFont::kCells)));
    }
    EXPECT_EQ(cellOf(face->GetGlyphWide(0x263A)), cellOf(face->GetGlyphWide('?')));
    EXPECT_FALSE(face->GetGlyphWide(0x200B).page) << "a zero-width space shows nothing";
    EXPECT_EQ(face->GetAdvanceWide(0xFC).advance, face->GetAdvanceWide('i').advance);
    GetFontManager()->OnDeviceLost();
    EXPECT_FALSE(face->GetPage(0));
    GetFontManager()->OnDeviceReset();
    EXPECT_TRUE(face->GetPage(0));
    EXPECT_TRUE(face->GetGlyphWide('A').page);
}

TEST_F(FontManagerTest, FacesAreSharedByStyleWithWeightZeroAsFourHundredAndSizesWithinATolerance)
{
    const RefHolder<Font> font = Sans();
    const RefHolder<FontFace> face = font->GetFace(0.0f, 10.0f, 400, 1, false, false, false, true, false);
    // A weight of 0 means the normal 400 and must not create a second face of the same look.
    EXPECT_EQ(font->GetFace(0.0f, 10.0f, 0, 1, false, false, false, true, false), face);
    // Sizes 0.00005 apart share a face, while the 0.001 below does not, so the tolerance lies
    // between the two.
    EXPECT_EQ(font->GetFace(0.00005f, 10.00005f, 400, 1, false, false, false, true, false), face);
    const RefHolder<FontFace> taller = font->GetFace(0.0f, 10.001f, 400, 1, false, false, false, true, false);
    const RefHolder<FontFace> underscored = font->GetFace(0.0f, 10.0f, 400, 1, false, true, false, true, false);
    EXPECT_NE(taller, face);
    EXPECT_NE(underscored, face);
    EXPECT_EQ(face->GetWeight(), 400);
    // Faces made on request count their font and leave its list when they go.
    EXPECT_EQ(font->GetRefCount(), 4);
    EXPECT_EQ(font->GetFaceCount(), 3u);
    // Nobody keeps this face, so it is gone when the statement ends and the list is back at three.
    font->GetFace(0.0f, 11.0f, 400, 1, false, false, false, true, false);
    EXPECT_EQ(font->GetFaceCount(), 3u);
    const RefHolder<FontFace> async = font->GetFace(0.0f, 12.0f, 400, 1, false, false, false, true, true);
    // The face is built in the background, and its metrics may be read only after this wait.
    EXPECT_TRUE(async->WaitReady());
    EXPECT_GT(async->GetLineHeight(), face->GetLineHeight());
}

TEST_F(FontManagerTest, DeviceLossReleasesEveryPageAndTheResetMakesThemAgain)
{
    const RefHolder<FontFace> face = FaceOf(Sans(), 10.0f, 1);
    // A copy, because the face's own records are what the loss and the reset may change.
    const std::vector<Glyph> before = face->GetGlyphs();
    ASSERT_TRUE(face->GetPage(0));
    GetFontManager()->OnDeviceLost();
    EXPECT_FALSE(face->GetPage(0));
    GetFontManager()->OnDeviceReset();
    ASSERT_TRUE(face->GetPage(0));
    ASSERT_EQ(face->GetGlyphs().size(), before.size());
    // The glyphs have to land on the same page at exactly the same place, so that records read
    // before the loss still fit the new pages.
    for (std::size_t index = 0; index < before.size(); ++index)
    {
        EXPECT_EQ(face->GetGlyphs()[index].TIndex, before[index].TIndex);
        EXPECT_EQ(face->GetGlyphs()[index].UVL, before[index].UVL);
        EXPECT_EQ(face->GetGlyphs()[index].RCR, before[index].RCR);
    }
}

TEST_F(FontManagerTest, ReleaseAllEmptiesTheCacheAndLeavesHeldFontsUsable)
{
    const RefHolder<Font> font = Sans();
    const RefHolder<FontFace> face = FaceOf(font, 10.0f, 1);
    GetFontManager()->ReleaseAll();
    EXPECT_EQ(GetFontManager()->GetFontCount(), 0u);
    // The face is still held, but its page is given up together with the cache.
    EXPECT_FALSE(face->GetPage(0));
    // Another size makes the font build a new face, which shows that a font outside the cache can
    // still do its work.
    EXPECT_GT(FaceOf(font, 12.0f, 1)->GetAdvance('A').advance, 0.0f);
    // A new request makes a new font; the held one lives on until released.
    EXPECT_NE(Sans(), font);
}
} // namespace
