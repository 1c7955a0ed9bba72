#include "support/FontDeviceFixture.h"

#include <gtest/gtest.h>

namespace
{
using FontManagerTest = FontDeviceFixture;

TEST_F(FontManagerTest, OnePathGivesOneFontWhateverItsCaseAndSlashesAndKerningGivesAnother)
{
    FontManager& manager = *GetFontManager();
    const RefHolder<Font> first = manager.GetFont("Fonts/DejaVuSans.ttf", 0, false, true);
    for (const char* variant : {"fonts/dejavusans.ttf", "FONTS\\DejaVuSans.ttf", "Fonts//DejaVuSans.ttf"})
        EXPECT_EQ(manager.GetFont(variant, 0, false, true), first) << variant;
    // A found font comes back as it is, whatever the later kind.
    EXPECT_EQ(manager.GetFont("Fonts/DejaVuSans.ttf", 1, true, true), first);
    EXPECT_EQ(first->GetRefCount(), 1);
    const RefHolder<Font> unkerned = manager.GetFont("Fonts/DejaVuSans.ttf", 0, false, false);
    EXPECT_NE(unkerned, first);
    EXPECT_EQ(manager.GetFontCount(), 2u);
}

TEST_F(FontManagerTest, TheLastReleaseDropsTheFontAndTheNextRequestLoadsItAgain)
{
    FontManager& manager = *GetFontManager();
    RefHolder<Font> font = manager.GetFont(FontFolder::kSans, 0, true, true);
    EXPECT_TRUE(font->WaitUntilLoaded());
    EXPECT_NE(font->GetFreeTypeFace(), nullptr);
    EXPECT_GT(font->GetCharmapCount(), 0);
    font.Release();
    EXPECT_EQ(manager.GetFontCount(), 0u);
    font = manager.GetFont(FontFolder::kSans, 0, false, true);
    EXPECT_EQ(manager.GetFontCount(), 1u);
}

TEST_F(FontManagerTest, AMissingOrUnreadableFileGivesALoadedFontWithoutFaces)
{
    folder_->WriteFile("Fonts/Broken.ttf", std::string(512, 'x'));
    folder_->WriteFile("Fonts/Broken.fnt", std::string(512, 'x'));
    struct Case
    {
        const char* path;
        std::int32_t kind;
    };
    for (const Case& c : {Case{"Fonts/Missing.ttf", 0}, Case{"Fonts/Broken.ttf", 0}, Case{"Fonts/Missing.fnt", 1},
                          Case{"Fonts/Broken.fnt", 1}})
    {
        SCOPED_TRACE(c.path);
        const RefHolder<Font> font = GetFontManager()->GetFont(c.path, c.kind, false, true);
        EXPECT_TRUE(font->IsLoaded());
        const RefHolder<FontFace> face = font->GetFace(0.0f, 10.0f, 400, 0, false, false, false, true, false);
        EXPECT_FALSE(face);
        EXPECT_FALSE(font->GetFileFace());
        EXPECT_EQ(font->MeasureText(face, "text", -1).x1, 0.0f);
        EXPECT_EQ(font->GetCharmapCount(), 0);
    }
}

TEST_F(FontManagerTest, FacesAreSharedByStyleWithWeightZeroAsFourHundredAndSizesWithinATolerance)
{
    const RefHolder<Font> font = Sans();
    const RefHolder<FontFace> face = font->GetFace(0.0f, 10.0f, 400, 1, false, false, false, true, false);
    EXPECT_EQ(font->GetFace(0.0f, 10.0f, 0, 1, false, false, false, true, false), face);
    EXPECT_EQ(font->GetFace(0.00005f, 10.00005f, 400, 1, false, false, false, true, false), face);
    const RefHolder<FontFace> taller = font->GetFace(0.0f, 10.001f, 400, 1, false, false, false, true, false);
    const RefHolder<FontFace> underscored = font->GetFace(0.0f, 10.0f, 400, 1, false, true, false, true, false);
    EXPECT_NE(taller, face);
    EXPECT_NE(underscored, face);
    EXPECT_EQ(face->GetWeight(), 400);
    // Faces made on request count their font and leave its list when they go.
    EXPECT_EQ(font->GetRefCount(), 4);
    EXPECT_EQ(font->GetFaceCount(), 3u);
    font->GetFace(0.0f, 11.0f, 400, 1, false, false, false, true, false);
    EXPECT_EQ(font->GetFaceCount(), 3u);
    const RefHolder<FontFace> async = font->GetFace(0.0f, 12.0f, 400, 1, false, false, false, true, true);
    EXPECT_TRUE(async->WaitReady());
    EXPECT_GT(async->GetLineHeight(), face->GetLineHeight());
}

TEST_F(FontManagerTest, DeviceLossReleasesEveryPageAndTheResetMakesThemAgain)
{
    const RefHolder<FontFace> face = FaceOf(Sans(), 10.0f, 1);
    const std::vector<Glyph> before = face->GetGlyphs();
    ASSERT_TRUE(face->GetPage(0));
    GetFontManager()->OnDeviceLost();
    EXPECT_FALSE(face->GetPage(0));
    GetFontManager()->OnDeviceReset();
    ASSERT_TRUE(face->GetPage(0));
    ASSERT_EQ(face->GetGlyphs().size(), before.size());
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
    EXPECT_FALSE(face->GetPage(0));
    EXPECT_GT(FaceOf(font, 12.0f, 1)->GetAdvance('A').advance, 0.0f);
    // A new request makes a new font; the held one lives on until released.
    EXPECT_NE(Sans(), font);
}
} // namespace
