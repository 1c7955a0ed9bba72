#include "support/VelmoraSetTest.h"

#include "game/app/DialogTextFile.h"
#include "game/app/SubtitleTimingFile.h"
#include "game/interface/TranslationTable.h"
#include "game/logic/LogicGraph.h"

#include "app/IconFile.h"
#include "app/RgbaImage.h"
#include "dal/DAL_DdsImage.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"
#include "dal/DAL_SdlWindow.h"
#include "dal/DAL_Texture2D.h"
#include "particles/ParticleEffectData.h"
#include "platform/SplashWindow.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundDecoderFactory.h"
#include "support/DX11TestDevice.h"
#include "support/HeadlessDevice.h"
#include "ui/Font.h"
#include "ui/FontManager.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Every file the build writes into the game's and the launcher's demo sets,
// read through the loader the engine reads its kind with: each picture made
// a texture by the GL device the programs draw with (headless, and on an SDL
// window as the game makes it) and by the Direct3D 11 stand-in, on the
// calling thread and on the device's loader thread, each data document read
// whole, and every other kind through its own reader. A file of a kind no
// reader here knows fails, so that nothing the programs would refuse ships
// unread.
namespace
{
// Kinds read whole, file by file, by a test of their own.
const std::map<std::string, std::string> kReadElsewhere = {
    {"ogv", "VoiceAndVideoFilesTest"},
    {"wmv", "VoiceAndVideoFilesTest"},
    {"ini", "StartupFilesTest"},
    {"txt", "StartupFilesTest"},
    {"lns", "the launcher's script tests"},
    // The program itself, placed in its set.
    {"", "the game's own start"},
};

std::string LowerExtension(const std::string& name)
{
    const std::string extension = std::filesystem::path(name).extension().string();
    std::string lower = extension.empty() ? extension : extension.substr(1);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

class DemoSetFilesTest : public VelmoraSetTest
{
protected:
    // Why the set's file is refused; empty when it reads.
    using Reader = std::function<std::string(DemoSetFilesTest& test, const std::string& name)>;

    void SetUp() override
    {
        VelmoraSetTest::SetUp();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        glDevice_ = CreateHeadlessDevice(glWindow_, 64, 64);
        ASSERT_NE(glDevice_, nullptr);
        standIn_ = CreateDX11Device(standInWindow_, 64, 64);
        ASSERT_NE(standIn_, nullptr);
    }

    // The GL device made on an SDL window, as the game makes it, under SDL's
    // offscreen driver: its contexts come from SDL, where the headless
    // device's are EGL's own, and its loader thread asks for its context
    // without the window's surface, as it does wherever SDL draws through
    // EGL.
    void OpenWindowDevice()
    {
        // One GL device at a time has the loader thread.
        glDevice_.reset();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        sdlWindow_ = SDL_CreateWindow("set", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(sdlWindow_, nullptr) << SDL_GetError();
        window_ = std::make_unique<DAL_SdlWindow>(sdlWindow_);
        windowDevice_ = CreateHeadlessDevice(*window_);
        ASSERT_NE(windowDevice_, nullptr);
    }

    void TearDown() override
    {
        windowDevice_.reset();
        window_.reset();
        if (sdlWindow_ != nullptr)
        {
            SDL_DestroyWindow(sdlWindow_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        standIn_.reset();
        glDevice_.reset();
        DestroyFontManager();
        VelmoraSetTest::TearDown();
    }

    // Every file of the set in the folder, read with the set's folder as the
    // resource manager's root, as the program started there reads it; the
    // set's own readers of a kind stand before the common ones.
    void ReadEveryFileOf(const std::string& folder, const std::map<std::string, Reader>& own = {})
    {
        folder_ = folder;
        GetResourceManager().SetRootFolder(String((folder + "/").c_str()));
        std::size_t read = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (!entry.is_regular_file())
                continue;
            const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
            const std::string kind = LowerExtension(name);
            const Reader* reader = nullptr;
            if (const auto setOwn = own.find(kind); setOwn != own.end())
                reader = &setOwn->second;
            else if (const auto common = Readers().find(kind); common != Readers().end())
                reader = &common->second;
            if (reader == nullptr)
            {
                EXPECT_TRUE(kReadElsewhere.contains(kind)) << name << ": no reader here reads its kind";
                continue;
            }
            EXPECT_EQ((*reader)(*this, name), "") << folder << "/" << name;
            ++read;
        }
        EXPECT_GT(read, 0u) << folder;
        GetResourceManager().SetRootFolder(String(Root().c_str()));
    }

    // The bytes of the set's file, as the resource manager reads them.
    static std::vector<std::uint8_t> WholeFile(const std::string& name)
    {
        const std::unique_ptr<MemoryStream> bytes = GetResourceManager().ReadWholeFile(String(name.c_str()));
        if (!bytes)
            return {};
        const auto* data = static_cast<const std::uint8_t*>(bytes->GetData());
        return {data, data + bytes->Size()};
    }

    // The picture as each device makes it a texture, the GL device the
    // programs draw with and the Direct3D 11 stand-in: of the size the
    // engine's decoder gives, and said nothing against on stderr.
    std::string ReadPicture(const std::string& name)
    {
        const std::vector<std::uint8_t> bytes = WholeFile(name);
        DAL_Pixels pixels;
        const bool decoded = LowerExtension(name) == "dds" ? DecodeDDS(bytes.data(), bytes.size(), pixels)
                                                           : DecodePNG(bytes.data(), bytes.size(), pixels);
        if (!decoded)
            return "the engine's decoder refuses it";
        for (const auto& [device, deviceName] : Devices())
            for (const bool async : {false, true})
            {
                const std::string how = deviceName + (async ? " on the loader thread: " : " on the calling thread: ");
                const std::string refusal = ReadPictureOn(*device, name, async, pixels);
                if (!refusal.empty())
                    return how + refusal;
            }
        return "";
    }

    // The devices pictures are read through, each with its name for a
    // refusal: the window's GL device alone once it is open.
    std::vector<std::pair<DAL_Device*, std::string>> Devices() const
    {
        if (windowDevice_)
            return {{windowDevice_.get(), "GL on an SDL window"}};
        return {{glDevice_.get(), "GL"}, {standIn_.get(), "stand-in"}};
    }

    // Empty when the device makes the picture a texture of the decoder's size.
    static std::string ReadPictureOn(DAL_Device& device, const std::string& name, bool async, const DAL_Pixels& pixels)
    {
        ::testing::internal::CaptureStderr();
        RefHolder<DAL_Texture2D> texture;
        device.LoadTexture2D(&texture, name.c_str(), false, async);
        const bool ready = texture && texture->WaitReady();
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (!said.empty())
            return said;
        if (!ready)
            return "no texture";
        if (texture->GetWidth() != pixels.Width() || texture->GetHeight() != pixels.Height())
            return "a texture of " + std::to_string(texture->GetWidth()) + " x " +
                   std::to_string(texture->GetHeight()) + " texels";
        // The next load reads the file again.
        texture.Release();
        device.PurgeUnused(0);
        return "";
    }

    static std::string ReadDocument(DemoSetFilesTest&, const std::string& name)
    {
        const std::vector<std::uint8_t> bytes = WholeFile(name);
        return DocumentFile::FindFault(bytes.data(), bytes.size(), PT_UNKNOWN);
    }

    static const std::map<std::string, Reader>& Readers()
    {
        static const std::map<std::string, Reader> readers = [] {
            std::map<std::string, Reader> table;
            for (const char* picture : {"dds", "png"})
                table[picture] = [](DemoSetFilesTest& test, const std::string& name) { return test.ReadPicture(name); };
            // Data documents, binary or text: models, animations, collision
            // shapes, parameters, interfaces, the online lists, the
            // launcher's layout and font.
            for (const char* document : {"bml", "tml", "mod", "ani", "phr", "lnb", "lnc"})
                table[document] = &ReadDocument;
            // The splash, read from the disk before the file system starts.
            table["bmp"] = [](DemoSetFilesTest& test, const std::string& name) -> std::string {
                SDL_Surface* splash = SplashWindow::LoadBitmap(test.folder_ + "/" + name);
                if (splash == nullptr)
                    return SDL_GetError();
                SplashWindow::FreeBitmap(splash);
                return "";
            };
            table["ico"] = [](DemoSetFilesTest&, const std::string& name) -> std::string {
                const std::vector<std::uint8_t> bytes = WholeFile(name);
                RgbaImage image;
                return IconFile::Read(bytes.data(), bytes.size(), 32, image) ? "" : "no image of 32 pixels";
            };
            table["lan"] = [](DemoSetFilesTest&, const std::string& name) {
                const std::vector<std::uint8_t> bytes = WholeFile(name);
                return TranslationTable::FindLanFault(bytes.data(), bytes.size());
            };
            table["prt"] = [](DemoSetFilesTest&, const std::string& name) -> std::string {
                return ParticleEffectData().LoadFile(String(name.c_str())) ? "" : "refused";
            };
            for (const char* sound : {"wav", "ogg", "mp3"})
                table[sound] = [](DemoSetFilesTest&, const std::string& name) -> std::string {
                    const std::unique_ptr<SoundDecoder> decoder =
                        CreateSoundDecoder(String(name.c_str()), false, false);
                    return decoder && decoder->IsOpen() ? "" : "no decoder opens it";
                };
            for (const char* font : {"ttf", "otf"})
                table[font] = [](DemoSetFilesTest&, const std::string& name) -> std::string {
                    const RefHolder<Font> face = GetFontManager()->GetFont(name.c_str(), 0, false, true);
                    return face && face->GetFreeTypeFace() != nullptr ? "" : "no font face";
                };
            table["lgc"] = [](DemoSetFilesTest&, const std::string& name) -> std::string {
                const std::unique_ptr<MemoryStream> bytes = GetResourceManager().ReadWholeFile(String(name.c_str()));
                LogicGraph graph;
                return bytes && graph.Read(*bytes, false, 0) && !graph.nodes.empty() ? "" : "refused";
            };
            table["dat"] = [](DemoSetFilesTest&, const std::string& name) -> std::string {
                const std::vector<std::uint8_t> bytes = WholeFile(name);
                TranslationTable texts;
                std::size_t dialogs = 0;
                const DialogTextFile::Result result =
                    DialogTextFile::Read(bytes.data(), bytes.size(), texts, [&dialogs](DialogRecord&) { ++dialogs; });
                return result == DialogTextFile::Result::kRead && dialogs > 0 ? "" : "refused";
            };
            table["rpf"] = [](DemoSetFilesTest&, const std::string& name) -> std::string {
                const std::vector<std::uint8_t> bytes = WholeFile(name);
                std::vector<SubtitleTiming> timings;
                return SubtitleTimingFile::Read(bytes.data(), bytes.size(), timings) && !timings.empty() ? ""
                                                                                                         : "refused";
            };
            return table;
        }();
        return readers;
    }

    DAL_HeadlessWindow glWindow_{64, 64};
    DAL_HeadlessWindow standInWindow_{64, 64};
    DevicePtr glDevice_;
    DevicePtr standIn_;
    SDL_Window* sdlWindow_ = nullptr;
    std::unique_ptr<DAL_SdlWindow> window_;
    DevicePtr windowDevice_;
    std::string folder_;
};
} // namespace

TEST_F(DemoSetFilesTest, EveryFileOfTheGamesSetReadsThroughItsLoader)
{
    ReadEveryFileOf(TOLV_VELMORA_SET_FOLDER);
}

// The sky box loads the sun's flare sheet on the loader thread of the device
// the game draws with.
TEST_F(DemoSetFilesTest, EveryFileOfTheGamesSetReadsWithTheGlDeviceOfAnSdlWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindowDevice());
    ReadEveryFileOf(TOLV_VELMORA_SET_FOLDER);
}

TEST_F(DemoSetFilesTest, EveryFileOfTheLaunchersSetReadsThroughItsLoader)
{
    // The launcher's translations are data documents of their own kind.
    ReadEveryFileOf(TOLV_LAUNCHER_SET_FOLDER, {{"lan", &ReadDocument}});
}
