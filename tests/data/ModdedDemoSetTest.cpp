#include "support/DemoSetGameTest.h"
#include "support/RecordingCanvas.h"

#include "DocumentForms.h"
#include "ModPack.h"
#include "velmora/DemoSetFolder.h"
#include "velmora/LanguageFileWriter.h"
#include "velmora/PortraitVideosWriter.h"
#include "velmora/RgbaPicture.h"

#include "game/app/screens/NoticeActions.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/TranslationTable.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"

#include "VideoRenderer/VideoStream.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_Texture2D.h"
#include "render/Renderer.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundDecoderFactory.h"
#include "sound/SoundFileCache.h"
#include "ui/Canvas2D.h"
#include "vfs/DataFormat.h"
#include "vfs/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Colour = RgbaPicture::Colour;

    constexpr Colour kCheckerDark = {20, 20, 20, 255};
    constexpr Colour kCheckerLight = {240, 200, 0, 255};
    constexpr std::uint32_t kCheckerSize = 64;
    constexpr std::int32_t kCheckerSquare = 8;

    // A copy of the demo set is the game folder; mods are made there as the
    // docs/modding.md says, with the velmora-mod library,
    // and the file system starts on it as the engine's start-up runs it.
    class ModdedDemoSetTest : public DemoSetGameTest
    {
    protected:
        static constexpr std::int32_t kOptionsButton = 10;
        static constexpr const char* kHullTexture = "Textures/Ships/Carrier.dds";
        // A ship of the menu's scene too.
        static constexpr const char* kGunshipTexture = "Textures/Ships/Gunship.dds";
        static constexpr const char* kMenuMusic = "Music/Menu.ogg";
        static constexpr const char* kTransmission = "Videos/Dialogs/D_1.ogv";
        // The one-button notice, of the files that could not be read among
        // others.
        static constexpr std::int32_t kFileNoticeScreen = NoticeActions::kOneButtonNoticeScreen;

        void SetUp() override
        {
            ASSERT_NO_FATAL_FAILURE(DemoSetGameTest::SetUp());
            std::filesystem::copy(Root(), game_, std::filesystem::copy_options::recursive);
            GetResourceManager().SetRootFolder(String(game_.c_str()));
            GetResourceManager().EnableFileStats();
            // The program's one table of texts, as a fresh program has it:
            // texts an earlier game of this process read must not stand in
            // for what this one reads.
            earlierTexts_ = GetTranslationTable();
            GetTranslationTable() = TranslationTable();
            // Nor may the sound files an earlier game read stand in for the
            // copies this one's packs hold.
            ClearSoundFiles();
        }

        void TearDown() override
        {
            DemoSetGameTest::TearDown();
            ResourceManager& files = GetResourceManager();
            files.DisableFileStats();
            GetTranslationTable() = std::move(earlierTexts_);
            while (files.GetPackCount() > 0)
                files.UnregisterPack(files.GetPack(0));
            // The sound files read here were the packs' copies.
            ClearSoundFiles();
        }

        // What the engine's start-up does with the game folder after its
        // roots are set: its packs, its vfs.ini, the DLC folder's packs.
        static void StartFileSystem()
        {
            ResourceManager& files = GetResourceManager();
            files.LoadRootPacks();
            files.ReadVfsIni(String("vfs.ini"));
            files.LoadDlcPacks();
        }

        // The engine's and the game's start-up up to the main menu, with
        // stderr captured until GetCapturedStderr.
        void StartToTheMainMenuCapturingStderr()
        {
            ::testing::internal::CaptureStderr();
            StartFileSystem();
            StartTheGame();
            RunToTheMainMenu();
        }

        static void ExpectEachSaidOnce(const std::string& said, const std::vector<std::string>& lines)
        {
            for (const std::string& line : lines)
            {
                const std::size_t first = said.find(line);
                EXPECT_NE(first, std::string::npos) << line << "\nin:\n" << said;
                EXPECT_EQ(said.find(line, first + 1), std::string::npos) << "twice: " << line;
            }
        }

        // Writes a file of the mod's folder through the engine's DDS writer,
        // which names files relative to the game folder.
        void SaveTexture(const DemoSetFolder& mod, const RgbaPicture& picture, const char* relative) const
        {
            ResourceManager& files = GetResourceManager();
            files.SetRootFolder(String(mod.Root().string().c_str()));
            const bool saved = picture.Save(mod, relative);
            files.SetRootFolder(String(game_.c_str()));
            ASSERT_TRUE(saved) << relative;
        }

        static RgbaPicture Checkered()
        {
            RgbaPicture picture(kCheckerSize, kCheckerSize, kCheckerDark);
            for (std::int32_t y = 0; y < static_cast<std::int32_t>(kCheckerSize); y += kCheckerSquare)
                for (std::int32_t x = (y / kCheckerSquare) % 2 * kCheckerSquare;
                     x < static_cast<std::int32_t>(kCheckerSize); x += 2 * kCheckerSquare)
                    picture.FillRect(x, y, kCheckerSquare, kCheckerSquare, kCheckerLight);
            return picture;
        }

        static std::string ReadText(const std::string& path)
        {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        static void WriteText(const std::string& path, const std::string& text)
        {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        }

        // The texture a model's material makes of the file (with mipmaps, so
        // the one the game's models share), loaded by now.
        static RefHolder<DAL_Texture2D> MaterialTexture(const char* name)
        {
            RefHolder<DAL_Texture2D> texture;
            GetRenderer()->device->LoadTexture2D(&texture, name, true, false);
            if (texture && !texture->WaitReady())
                texture.Release();
            return texture;
        }

        // Whether the game opened the file (through the resource manager,
        // which counts opens while its statistics are on).
        static bool GameOpened(const char* name)
        {
            return GetResourceManager().GetFileStats().GetCount(Path::Normalized(String(name))) > 0;
        }

        // The frames of the sound as the sound system decodes it; 0 when no
        // copy of it opens.
        static std::uint32_t DecodedFrames(const char* name)
        {
            std::unique_ptr<SoundDecoder> decoder = CreateSoundDecoder(String(name), false, false);
            for (int polls = 0; decoder && !decoder->Prepare() && polls < 10000; ++polls)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return decoder && decoder->IsOpen() ? decoder->GetTotalFrames() : 0;
        }

        // The picture's width once the video has opened; 0 when no copy of it
        // opens.
        static std::uint32_t OpenedVideoWidth(const char* name)
        {
            VideoStream* stream = VideoStream::Create(name, false, 0);
            if (stream == nullptr)
                return 0;
            const std::uint32_t width = stream->GetInfo()->width;
            const bool valid = stream->IsValid();
            stream->Destroy();
            return valid ? width : 0;
        }

        static std::vector<std::uint8_t> Texels(const RefHolder<DAL_Texture2D>& texture)
        {
            std::vector<std::uint8_t> texels(std::size_t{texture->GetWidth()} * texture->GetHeight() * 4);
            if (!GetRenderer()->device->ReadTextureData(texels.data(), RefHolder<DAL_Texture>(texture), 0, 0, 0))
                texels.clear();
            return texels;
        }

        static Colour TexelAt(const std::vector<std::uint8_t>& texels, std::uint32_t width, std::uint32_t x,
                              std::uint32_t y)
        {
            const std::size_t at = (std::size_t{y} * width + x) * 4;
            return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
        }

        static std::u16string Caption(std::int32_t button)
        {
            const InterfaceScreen* menu = InterfaceManager::Instance().FindScreen(ScreenId::kMainMenu);
            const InterfaceButton* found = menu != nullptr ? menu->FindButton(button) : nullptr;
            return found != nullptr ? std::u16string(found->caption.CStr(), found->caption.Length()) : u"<none>";
        }

        // The texts one drawn frame of the game shows.
        std::vector<std::u16string> DrawnTexts()
        {
            auto canvas = std::make_unique<InterfaceRecordingCanvas>(*GetRenderer());
            InterfaceRecordingCanvas& recorded = *canvas;
            Canvas2D::ReplaceInstance(std::move(canvas));
            game.Render();
            std::vector<std::u16string> texts;
            for (const InterfaceDrawnText& drawn : recorded.texts)
                texts.push_back(drawn.text);
            Canvas2D::DeleteInstance();
            return texts;
        }

        const std::string game_ = sandbox_.PathOf("game-copy/");
        TranslationTable earlierTexts_;
    };
}

// A texture, a caption and a parameter replaced by a pack in the game
// folder: each reaches what the player sees.
TEST_F(ModdedDemoSetTest, APackInTheGameFolderChangesATextureACaptionAndAParameter)
{
    const DemoSetFolder mod(sandbox_.PathOf("mymod"), {});
    ASSERT_NO_FATAL_FAILURE(SaveTexture(mod, Checkered(), kHullTexture));
    // Numbered language files after the main one override its keys.
    ASSERT_TRUE(LanguageFileWriter::Write(mod, "Localisation/eng/Velmora9.lan",
                                          {{"translateBtnOptions", LanguageFileWriter::Widened("Mod Options")}}));
    // The parameter file as text, the player's fighter's hit points changed
    // in it, and back in the binary form.
    std::string error;
    const std::string text = sandbox_.PathOf("Parameters1.tml");
    ASSERT_TRUE(DocumentForms::Convert(Root() + "Parameters/Parameters1.bml", text, PT_TML, error)) << error;
    std::string parameters = ReadText(text);
    std::size_t record = parameters.find("<SHIP ");
    while (record != std::string::npos &&
           parameters.substr(record, parameters.find('\n', record) - record).find(" ID=\"I32: 1\"") == std::string::npos)
        record = parameters.find("<SHIP ", record + 1);
    ASSERT_NE(record, std::string::npos);
    const std::size_t hitPoints = parameters.find(" HP=\"FLT: ", record);
    ASSERT_NE(hitPoints, std::string::npos);
    parameters.replace(hitPoints, parameters.find('"', hitPoints + 5) + 1 - hitPoints, " HP=\"FLT: 9999\"");
    WriteText(text, parameters);
    ASSERT_TRUE(DocumentForms::Convert(text, mod.PathOf("Parameters/Parameters1.bml").string(), PT_BML, error))
        << error;
    ASSERT_TRUE(ModPack::Write(mod.Root(), game_ + "mymod.mod", 0, true, error)) << error;

    StartFileSystem();
    ASSERT_EQ(GetResourceManager().GetPackCount(), 1u);
    StartTheGame();
    RunToTheMainMenu();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_EQ(Caption(kOptionsButton), u"Mod Options");

    // The carrier flies by in the menu's scene, in its new paint.
    EXPECT_TRUE(GameOpened(kHullTexture));
    RefHolder<DAL_Texture2D> hull = MaterialTexture(kHullTexture);
    ASSERT_TRUE(hull);
    ASSERT_EQ(hull->GetWidth(), kCheckerSize);
    const std::vector<std::uint8_t> texels = Texels(hull);
    ASSERT_FALSE(texels.empty());
    EXPECT_EQ(TexelAt(texels, kCheckerSize, 1, 1), kCheckerLight);
    EXPECT_EQ(TexelAt(texels, kCheckerSize, kCheckerSquare + 1, 1), kCheckerDark);
    EXPECT_EQ(TexelAt(texels, kCheckerSize, kCheckerSquare + 1, kCheckerSquare + 1), kCheckerLight);

    ASSERT_NO_FATAL_FAILURE(StartTheFirstChapter());
    ASSERT_NE(game.GetPlayer()->GetShip(), nullptr);
    game.hudShown = true;
    const std::vector<std::u16string> shown = DrawnTexts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), u"9 999"), shown.end());
}

// Each piece of a mod that is missing or damaged is named on stderr with the
// reason, once, and the game goes on with what it has: a refused copy of a
// language file, a texture, a sound or a video gives way to the game's own
// file, and the player is told over the main menu which of the mod's files
// could not be read.
TEST_F(ModdedDemoSetTest, EachBrokenPieceOfAModIsNamedWhileTheGameGoesOn)
{
    // The notices' time runs with the frames: a notice waits for a quiet
    // while.
    game.SetNoticeClock([seconds = 0.0]() mutable { return seconds += kFrameSeconds; });
    const DemoSetFolder mod(sandbox_.PathOf("broken"), {});
    const std::string language = ReadText(Root() + "Localisation/eng/Velmora.lan");
    ASSERT_TRUE(mod.WriteText("Localisation/eng/Velmora.lan", language.substr(0, language.size() / 2)));
    const std::string hull = ReadText(Root() + kHullTexture);
    ASSERT_TRUE(mod.WriteText(kHullTexture, hull.substr(0, 1000)));
    // A header that claims 9000 x 9000 texels, far past the pixel budget.
    std::string huge = ReadText(Root() + kGunshipTexture);
    ASSERT_GT(huge.size(), 20u);
    for (const std::size_t field : {12, 16})
        huge.replace(field, 4, std::string{'\x28', '\x23', '\0', '\0'});
    ASSERT_TRUE(mod.WriteText(kGunshipTexture, huge));
    // The menu's music and a transmission's video, cut off in their headers.
    ASSERT_TRUE(mod.WriteText(kMenuMusic, ReadText(Root() + kMenuMusic).substr(0, 200)));
    ASSERT_TRUE(mod.WriteText(kTransmission, ReadText(Root() + kTransmission).substr(0, 100)));
    // Packed as the tool's --no-check packs it: the game meets what the
    // tool would refuse.
    std::string error;
    ASSERT_TRUE(ModPack::Write(mod.Root(), game_ + "broken.mod", 0, false, error)) << error;
    // vfs.ini names three more manifests: one missing, one outside the
    // game folder and one cut off.
    const std::string manifest = ReadText(game_ + "broken.mod");
    WriteText(game_ + "mods/cut.mod", manifest.substr(0, manifest.size() / 2));
    std::string ini = ReadText(game_ + "vfs.ini");
    const std::size_t mods = ini.find("<Mods />");
    ASSERT_NE(mods, std::string::npos);
    ini.replace(mods, 8,
                "<Mods>\n"
                "        <Mod streamSource=\"STR: mods/missing.mod\" />\n"
                "        <Mod streamSource=\"STR: ../../outside.mod\" />\n"
                "        <Mod streamSource=\"STR: mods/cut.mod\" />\n"
                "    </Mods>");
    WriteText(game_ + "vfs.ini", ini);

    StartToTheMainMenuCapturingStderr();
    // The sound and the video are opened as the game opens them, twice.
    const std::uint32_t musicFrames = DecodedFrames(kMenuMusic);
    EXPECT_EQ(DecodedFrames(kMenuMusic), musicFrames);
    const std::uint32_t videoWidth = OpenedVideoWidth(kTransmission);
    EXPECT_EQ(OpenedVideoWidth(kTransmission), videoWidth);
    // The game's own textures, their loads over: what they said is said.
    RefHolder<DAL_Texture2D> texture = MaterialTexture(kHullTexture);
    const bool gunshipLoaded = static_cast<bool>(MaterialTexture(kGunshipTexture));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The game's own music (a copy of 200 bytes holds no sound) and video.
    EXPECT_GT(musicFrames, 0u);
    EXPECT_EQ(videoWidth, PortraitVideosWriter::kWidth);
    EXPECT_EQ(Caption(kOptionsButton), u"Options");
    EXPECT_TRUE(GameOpened(kHullTexture));
    EXPECT_TRUE(GameOpened(kGunshipTexture));
    EXPECT_TRUE(gunshipLoaded);
    ASSERT_TRUE(texture);
    EXPECT_NE(TexelAt(Texels(texture), texture->GetWidth(), 0, 0), (Colour{255, 255, 255, 255}));

    const std::string ownRead = "; the game's own file is read in its place";
    ExpectEachSaidOnce(
        said,
        {
            std::string("Pack manifest [mods/missing.mod] not loaded: there is no such file\n"),
            std::string("Pack manifest [../../outside.mod] not loaded: it lies outside the game folder\n"),
            std::string("Pack manifest [mods/cut.mod] refused: its XML is cut off or broken\n"),
            std::string("Language file [Localisation/eng/Velmora.lan] of pack [root://broken.mod] refused: "
                        "record "),
            std::string("Texture [") + kHullTexture +
                "] of pack [root://broken.mod]: DDS file refused: it is cut off at byte 1000 of the ",
            std::string("Texture [") + kGunshipTexture +
                "] of pack [root://broken.mod]: DDS picture of 9000 x 9000 pixels refused: the budget is "
                "16384 a side and 67108864 in all" +
                ownRead + "\n",
            std::string("Sound [") + kMenuMusic +
                "] of pack [root://broken.mod] refused: it is cut off or holds no Ogg Vorbis sound" + ownRead + "\n",
            std::string("Video [") + kTransmission +
                "] of pack [root://broken.mod] refused: its Ogg headers are cut off or damaged" + ownRead + "\n",
        });

    // The player is told over the main menu, in the notice OK closes.
    ASSERT_TRUE(WaitForScreen(kFileNoticeScreen, 100));
    const InterfaceScreen* notice = InterfaceManager::Instance().FindScreen(kFileNoticeScreen);
    ASSERT_NE(notice, nullptr);
    const std::u16string words = ShownWords(*notice->FindTextField(1));
    EXPECT_NE(words.find(u"broken.mod"), std::u16string::npos) << std::string(words.begin(), words.end());
    EXPECT_NE(words.find(u"Localisation/eng/Velmora.lan"), std::u16string::npos);
    ASSERT_TRUE(ClickButtonId(50));
    EXPECT_TRUE(WaitForScreen(ScreenId::kMainMenu, 100));
}

// Damage the manifest reader and the pack's reads used to pass in silence:
// a carrier texture marked compressed that is no zlib data, a File element
// cut short and a repeated alias. Each is named once, with the manifest and
// the entry; the carrier's texture that cannot be read gives way to the
// game's own, and the game reaches its menu.
TEST_F(ModdedDemoSetTest, DamagedPackEntriesAreNamedOnceWhileTheGameGoesOn)
{
    const DemoSetFolder mod(sandbox_.PathOf("damaged"), {});
    ASSERT_TRUE(mod.WriteText(kHullTexture, ReadText(Root() + kHullTexture)));
    std::string error;
    ASSERT_TRUE(ModPack::Write(mod.Root(), game_ + "damaged.mod", 0, true, error)) << error;
    std::string manifest = ReadText(game_ + "damaged.mod");
    const std::size_t store = manifest.find("ENM: CM_STORE");
    ASSERT_NE(store, std::string::npos);
    manifest.replace(store, 13, "ENM: CM_COMPRESS");
    // The same entry twice more: whole (it replaces the first) and cut short
    // after its alias and source.
    const std::size_t file = manifest.find("<File ");
    const std::size_t end = manifest.find("/>", file) + 2;
    ASSERT_NE(file, std::string::npos);
    const std::string element = manifest.substr(file, end - file);
    const std::size_t third = element.find(" virtual=");
    ASSERT_NE(third, std::string::npos);
    manifest.insert(end, "\n" + element + "\n" + element.substr(0, third) + " />");
    WriteText(game_ + "damaged.mod", manifest);

    StartToTheMainMenuCapturingStderr();
    RefHolder<DAL_Texture2D> hull = MaterialTexture(kHullTexture);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(game.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_TRUE(GameOpened(kHullTexture));
    ASSERT_TRUE(hull);
    EXPECT_NE(TexelAt(Texels(hull), hull->GetWidth(), 0, 0), (Colour{255, 255, 255, 255}));

    const std::string entry = "Pack manifest [root://damaged.mod]: entry ";
    const std::string alias = Path::Normalized(String(kHullTexture)).CStr();
    ExpectEachSaidOnce(said, {
                                 entry + "2 [" + alias + "] has the alias of entry 1, which it replaces\n",
                                 entry + "3 [" + alias + "] dropped: it has 2 of the 11 attributes an entry needs\n",
                                 entry + "[" + alias + "] refused: it is no zlib data (raw deflate or gzip, say)\n",
                                 std::string("Texture [") + kHullTexture +
                                     "] of pack [root://damaged.mod]: refused: it is empty or cannot be read; the "
                                     "game's own file is read in its place\n",
                             });
}
