#include "support/VelmoraSetTest.h"

#include "game/app/Localisation.h"
#include "game/interface/TranslationTable.h"

#include "app/ApplicationSettings.h"
#include "app/IconFile.h"
#include "app/ProjectLocales.h"
#include "app/ProjectSettings.h"
#include "app/RgbaImage.h"
#include "app/StartupSettings.h"
#include "core/ResourceExtensionTable.h"
#include "core/ResourceKind.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"
#include "platform/SplashWindow.h"
#include "services/DefinitionListReader.h"
#include "ui/Font.h"
#include "ui/FontManager.h"
#include "vfs/ResourceExtensions.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    using StartupFilesTest = VelmoraSetTest;
}

// The start-up documents, each through the reader the engine starts with:
// the game starts in a 1280 x 720 window in English, on XAudio2.
TEST_F(StartupFilesTest, TheStartupDocumentsReadBackThroughTheEnginesReaders)
{
    ApplicationSettings::FlagWord flags;
    flags.set(ApplicationSettings::kFullScreenFlag);
    ApplicationSettings::SettingsMap settings;
    ASSERT_TRUE(ApplicationSettings(flags, settings).LoadInstalledIni());
    EXPECT_FALSE(flags.test(ApplicationSettings::kFullScreenFlag));
    EXPECT_EQ(settings[ApplicationSettings::kScreenWidthSetting], 1280);
    EXPECT_EQ(settings[ApplicationSettings::kScreenHeightSetting], 720);
    EXPECT_EQ(StartupSettings::SoundBackEnd(settings[ApplicationSettings::kSoundBackEndSetting]),
              StartupSettings::kXAudio2BackEnd);

    ProjectLocales::DeleteInstance();
    ASSERT_TRUE(ProjectSettings().Init());
    const ProjectLocales& locales = *ProjectLocales::Instance();
    ASSERT_EQ(locales.GetCount(), 1u);
    EXPECT_STREQ(locales.Get(0)->name.CStr(), "eng");
    ProjectLocales::DeleteInstance();

    ResourceManager manager;
    manager.SetRootFolder(String(Root().c_str()));
    ASSERT_TRUE(manager.ReadVfsIni(String("vfs.ini")));
    EXPECT_EQ(manager.GetPackCount(), 0u);

    ResourceExtensionTable table;
    ResourceExtensions extensions(table);
    ASSERT_TRUE(extensions.ReadIni());
    const std::uint32_t texture = FindResourceKind("RTA_TEXTURE");
    ASSERT_GE(table.Count(texture), 1u);
    EXPECT_STREQ(table.Get(texture, 0)->extension.CStr(), "dds");
    EXPECT_EQ(table.Count(FindResourceKind("RTC_FONT")), 2u);
}

// The splash is read from the disk, as the game shows it before the file
// system starts; the renderer's boot image is a 16:9 PNG; the icon's every
// image decodes, transparent around the emblem and opaque at its centre.
TEST_F(StartupFilesTest, TheStartupPicturesDecode)
{
    SDL_Surface* splash = SplashWindow::LoadBitmap(PathOf("Splash.bmp"));
    ASSERT_NE(splash, nullptr) << SDL_GetError();
    std::int32_t width = 0;
    std::int32_t height = 0;
    SplashWindow::GetBitmapSize(splash, width, height);
    SplashWindow::FreeBitmap(splash);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 270);

    const std::vector<std::uint8_t> boot = Bytes("BootImage.png");
    DAL_Pixels bootPixels;
    ASSERT_TRUE(DecodePNG(boot.data(), boot.size(), bootPixels));
    EXPECT_EQ(bootPixels.Width() * 9, bootPixels.Height() * 16);

    const std::vector<std::uint8_t> icon = Bytes("Velm_Icon.ico");
    for (const std::int32_t side : {16, 32, 256})
    {
        RgbaImage image;
        ASSERT_TRUE(IconFile::Read(icon.data(), icon.size(), side, image)) << side;
        ASSERT_EQ(image.Width(), side);
        EXPECT_EQ(image.Pixel(0, 0)[3], 0) << side;
        EXPECT_EQ(image.Pixel(side / 2, side / 2)[3], 255) << side;
    }
}

// The names the game opens by itself, and every font the set holds, load as
// FreeType faces.
TEST_F(StartupFilesTest, EveryFontLoadsAsAFace)
{
    std::vector<std::string> fonts = FilesUnder("Fonts");
    for (const char* named : {"Fonts/C4.otf", "Fonts/arial.ttf"})
        EXPECT_NE(std::find(fonts.begin(), fonts.end(), named), fonts.end()) << named;
    for (const std::string& name : fonts)
    {
        const RefHolder<Font> font = GetFontManager()->GetFont(name.c_str(), 0, false, true);
        EXPECT_NE(font->GetFreeTypeFace(), nullptr) << name;
    }
    DestroyFontManager();
}

// English and German are offered, so the player chooses; the credits come
// from the common folder.
TEST_F(StartupFilesTest, TheLanguageListAndTheCreditsRead)
{
    const std::vector<std::uint8_t> order = Bytes("Localisation/order.txt");
    const std::vector<String> names = Localisation::SplitLanguageNames(order.data(), order.size());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].CStr(), "eng");
    EXPECT_STREQ(names[1].CStr(), "ger");

    TranslationTable table;
    std::int32_t chosen = -1;
    Localisation localisation(table, GetResourceManager(), 0, chosen);
    ASSERT_TRUE(localisation.LoadOrder());
    ASSERT_EQ(localisation.GetCount(), 2);
    EXPECT_EQ(chosen, -1);
    EXPECT_TRUE(localisation.IsChoiceNeeded());
    EXPECT_STREQ(localisation.GetLanguage(0)->folder.CStr(), "Localisation/eng");
    EXPECT_STREQ(localisation.GetLanguage(1)->folder.CStr(), "Localisation/ger");
    const String credits = ReadLocalisedTextFile("credits.txt", true, localisation, GetResourceManager());
    EXPECT_EQ(std::string(credits.CStr()).rfind("VELMORA\n", 0), 0u);
}

// Every achievement is complete, numbered from 1 in order, and the
// leaderboard of the first campaign is there. Only the secret one (number
// 11) has a text of its own until earned; the others' empty text keeps its
// place, so the record still ends at its sixth attribute.
TEST_F(StartupFilesTest, TheOnlineDefinitionListsAreComplete)
{
    std::vector<AchievementInfo> achievements;
    ASSERT_TRUE(DefinitionListReader::ReadAchievements(Open("LIVE/ACHIEVEMENTS.TML").get(), achievements));
    ASSERT_EQ(achievements.size(), 30u);
    for (std::size_t index = 0; index < achievements.size(); ++index)
    {
        const AchievementInfo& achievement = achievements[index];
        EXPECT_EQ(std::string(achievement.id.CStr()), std::to_string(index + 1));
        EXPECT_FALSE(achievement.name.IsEmpty()) << index;
        EXPECT_FALSE(achievement.description.IsEmpty()) << index;
        EXPECT_EQ(achievement.lockedDescription.IsEmpty(), index != 10) << index;
    }

    std::vector<LeaderboardDefinition> leaderboards;
    ASSERT_TRUE(DefinitionListReader::ReadLeaderboards(Open("LIVE/LEADERBOARDS.TML").get(), leaderboards));
    ASSERT_EQ(leaderboards.size(), 1u);
    EXPECT_STREQ(leaderboards[0].id.CStr(), "1");
}
