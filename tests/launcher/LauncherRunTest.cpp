// LauncherRunTest.cpp, in order: the fixture (a canvas keeping its texts,
// the launcher started headless on the real engine); start-up and ending;
// the frame (limits, no render device, the debug keys, start scripts,
// downloads); the demo set and the console's commands.

#include "launcher/DownloadMessages.h"
#include "launcher/LauncherFrame.h"
#include "launcher/LauncherLayout.h"
#include "launcher/LauncherLayoutWriter.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherLoop.h"
#include "launcher/LauncherProgram.h"
#include "launcher/LauncherSampleLanguages.h"
#include "launcher/LauncherSampleLayout.h"
#include "launcher/LauncherSampleScripts.h"
#include "launcher/LauncherStartup.h"
#include "launcher/LauncherState.h"

#include "app/Application.h"
#include "app/ApplicationFlags.h"
#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/Overlay.h"
#include "app/VersionLine.h"
#include "app/Window.h"
#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/WString.h"
#include "core/XmlDataCodec.h"
#include "dal/DAL_Device.h"
#include "platform/BuildVersion.h"
#include "platform/MonotonicClock.h"
#include "render/Renderer.h"
#include "script/TranslationBundles.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetTextbox.h"
#include "ui/Text2D.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "SpecialFolderSandbox.h"
#include "support/LauncherLanguageFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

// ---- the fixture ----

namespace
{
    using LauncherRunBody = std::function<void(LauncherLayoutWriter&)>;
    using ApplicationFlag::Mask;

    struct LauncherRunText
    {
        float x = 0.0f;
        float y = 0.0f;
        std::uint32_t flags = 0;
        Vector4 colour;
        std::string text;
    };

    // A canvas on the launcher's renderer that keeps the texts handed to it.
    class LauncherRunCanvas : public Canvas2D
    {
    public:
        explicit LauncherRunCanvas(Renderer& renderer) : Canvas2D(renderer) {}

        void DrawText(const Text2D&, const float* position, std::uint32_t flags, const Vector4& colour,
                      const char* text, const RefHolder<DAL_Texture2D>*) override
        {
            texts.push_back({position[0], position[1], flags, colour, text});
        }

        // Gadget captions; their texts here are ASCII.
        void DrawWideText(const Text2D&, const float* position, std::uint32_t flags, const Vector4& colour,
                          const WString& text, const RefHolder<DAL_Texture2D>*) override
        {
            std::string narrow;
            for (std::uint32_t unit = 0; unit < text.Length(); ++unit)
                narrow += text[unit] < 0x80 ? static_cast<char>(text[unit]) : '?';
            texts.push_back({position[0], position[1], flags, colour, narrow});
        }

        const LauncherRunText* Find(const std::string& prefix) const
        {
            for (const LauncherRunText& text : texts)
                if (text.text.rfind(prefix, 0) == 0)
                    return &text;
            return nullptr;
        }

        // The text itself, drawn after its shadow.
        const LauncherRunText* FindLast(const std::string& whole) const
        {
            for (auto text = texts.rbegin(); text != texts.rend(); ++text)
                if (text->text == whole)
                    return &*text;
            return nullptr;
        }

        std::vector<LauncherRunText> texts;
    };

    // The real time, which also steers the launcher: the frame-rate overlay
    // shows until the first mark, so frames follow each other, and the
    // launcher is asked to end at the second.
    class ScriptedRunClock : public FramePacer::SystemClock
    {
    public:
        ScriptedRunClock(LauncherState& state, double movingSeconds, double endSeconds)
            : state_(state), start_(MonotonicClock::Now()), moving_(Ticks(movingSeconds)), end_(Ticks(endSeconds))
        {
        }

        std::uint64_t Now() override
        {
            const std::uint64_t now = SystemClock::Now();
            state_.fps = now - start_ < moving_;
            state_.exitRequested = now - start_ >= end_;
            return now;
        }

        // Presents from one mark up to the next, in seconds since the start.
        std::size_t Between(const std::vector<std::uint64_t>& presents, double from, double to) const
        {
            return static_cast<std::size_t>(std::count_if(presents.begin(), presents.end(), [&](std::uint64_t time) {
                return time >= start_ + Ticks(from) && time < start_ + Ticks(to);
            }));
        }

        static std::uint64_t Ticks(double seconds)
        {
            return static_cast<std::uint64_t>(seconds * static_cast<double>(MonotonicClock::kTicksPerSecond));
        }

    private:
        LauncherState& state_;
        std::uint64_t start_;
        std::uint64_t moving_;
        std::uint64_t end_;
    };

    // The launcher on the real engine, headless: SDL's offscreen driver with
    // GL through EGL. The layout is written into the sandbox's current
    // folder; the log is collected.
    class LauncherRunTest : public ::testing::Test
    {
    protected:
        static constexpr std::uint32_t kLayoutWidth = 800;
        static constexpr std::uint32_t kLayoutHeight = 600;

        void SetUp() override
        {
            // The layout is read through the resource manager, from the
            // sandbox's current folder.
            GetResourceManager().SetRootFolder(String((std::filesystem::current_path().string() + "/").c_str()));
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            SetLauncherLogSink([this](const std::string& line) { log_.push_back(line); });
            SetLauncherMessageSink([](const char*, const char*) {});
        }
        void TearDown() override
        {
            LauncherDeinit(Launcher());
            Application::Instance().Shutdown();
            Application::DestroyInstance();
            TranslationBundles::Get().Clear();
            SetLauncherLogSink(nullptr);
            SetLauncherMessageSink(nullptr);
            CloseLauncherLogFile();
            SDL_Quit();
        }

        static void WriteLayout(const char* name, std::int32_t form, const LauncherRunBody& body,
                                std::uint32_t width = kLayoutWidth, std::uint32_t height = kLayoutHeight)
        {
            MemoryStream out;
            out.Open(nullptr, 0, OpenMode::kWrite);
            std::unique_ptr<DataCodec> codec;
            if (form == PT_TML)
                codec = std::make_unique<XmlDataCodec>();
            else
                codec = std::make_unique<BinaryDataCodec>();
            DataWriter writer(&out, std::move(codec));
            LauncherLayoutWriter layout(writer, 6);
            ASSERT_TRUE(layout.Begin(width, height));
            body(layout);
            ASSERT_TRUE(layout.Finish());
            std::ofstream(name, std::ios::binary)
                .write(static_cast<const char*>(out.GetData()), static_cast<std::streamsize>(out.Size()));
        }

        // One screen over the window with a button at (0.1, 0.1)-(0.3, 0.2).
        static void ScreenWithButton(LauncherLayoutWriter& layout)
        {
            LauncherLayoutWriter::GadgetRecord screen;
            screen.typeId = 1;
            screen.name = "main";
            screen.width = 1.0f;
            screen.height = 0.75f;
            LauncherLayoutWriter::GadgetRecord button;
            button.typeId = 3;
            button.name = "play";
            button.text = "Play";
            button.x = 0.1f;
            button.y = 0.1f;
            button.width = 0.2f;
            button.height = 0.1f;
            layout.BeginSection("SCREENS");
            layout.BeginGadget(screen);
            layout.BeginGadget(button);
            layout.EndGadget();
            layout.EndGadget();
            layout.EndSection();
        }

        bool Start(std::uint32_t flags = LauncherApplicationFlags())
        {
            const bool ready = Init(Launcher(), flags);
            Window* window = Application::Instance().GetWindow(0);
            windowId_ = window != nullptr ? SDL_GetWindowID(window->GetWindowObject().GetHandle()) : 0;
            return ready;
        }

        void Push(const SDL_Event& event) { SDL_PushEvent(const_cast<SDL_Event*>(&event)); }

        void PushWindowEvent(SDL_WindowEventID id)
        {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = static_cast<Uint8>(id);
            event.window.windowID = windowId_;
            Push(event);
        }

        void PushMotion(Sint32 x, Sint32 y)
        {
            SDL_Event event{};
            event.type = SDL_MOUSEMOTION;
            event.motion.windowID = windowId_;
            event.motion.x = x;
            event.motion.y = y;
            Push(event);
        }

        void PushKey(SDL_Scancode scancode, bool down)
        {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = windowId_;
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = scancode;
            event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            Push(event);
        }

        // Keys reach the launcher once its window has the keyboard and the
        // cursor, as for a user.
        bool Engage()
        {
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            PushMotion(700, 500);
            return LauncherRenderFrame(Launcher(), 0.016f);
        }

        bool Frame() { return LauncherRenderFrame(Launcher(), 0.016f); }

        // Each key's press and release arrive within one frame, as they do
        // when a frame takes longer than the key is held.
        bool TypeQuickly(std::initializer_list<SDL_Scancode> keys)
        {
            for (const SDL_Scancode key : keys)
            {
                PushKey(key, true);
                PushKey(key, false);
            }
            return Frame();
        }

        // Typed key by key into the console's line, then Return: lower-case
        // letters, digits and spaces.
        bool TypeLine(const std::string& text)
        {
            for (const char character : text)
            {
                SDL_Scancode key = SDL_SCANCODE_SPACE;
                if (character >= 'a' && character <= 'z')
                    key = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (character - 'a'));
                else if (character >= '1' && character <= '9')
                    key = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (character - '1'));
                else if (character == '0')
                    key = SDL_SCANCODE_0;
                PushKey(key, true);
                PushKey(key, false);
            }
            return TypeQuickly({SDL_SCANCODE_RETURN});
        }

        void PushWheel(Sint32 notches)
        {
            SDL_Event event{};
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = windowId_;
            event.wheel.y = notches;
            event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            Push(event);
        }

        // The console's four result lines, oldest first, joined by blanks.
        static std::string ShownResults(const ConsoleOverlay& console)
        {
            std::string shown;
            for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
                shown += std::string(shown.empty() ? "" : " ") + console.GetResult(line).GetText();
            return shown;
        }

        ConsoleOverlay& OpenConsole()
        {
            PushKey(SDL_SCANCODE_LCTRL, true);
            PushKey(SDL_SCANCODE_GRAVE, true);
            PushKey(SDL_SCANCODE_GRAVE, false);
            EXPECT_TRUE(Frame());
            // Control held would keep the keys from typing.
            PushKey(SDL_SCANCODE_LCTRL, false);
            EXPECT_TRUE(Frame());
            return *dynamic_cast<ConsoleOverlay*>(Launcher().consoleOverlay);
        }

        LauncherState& Launcher() { return *launcher_; }

        // A press and a release of the left button over the gadget's centre.
        bool ClickOn(const char* name)
        {
            const Gadget* gadget = Launcher().FindGadgetByName(name);
            if (gadget == nullptr)
                return false;
            const float width = static_cast<float>(Launcher().windowWidth);
            PushMotion(static_cast<Sint32>((gadget->GetRect().left + gadget->GetRect().right) / 2.0f * width),
                       static_cast<Sint32>((gadget->GetRect().top + gadget->GetRect().bottom) / 2.0f * width));
            PushButton(true);
            const bool pressed = Frame();
            PushButton(false);
            return pressed && Frame();
        }

        void PushButton(bool down)
        {
            SDL_Event event{};
            event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            event.button.windowID = windowId_;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            Push(event);
        }

        // The lines of one script's run: from its opening line up to its
        // closing line, both included.
        std::vector<std::string> ScriptRun(const std::string& opening, const std::string& closing) const
        {
            std::vector<std::string> lines;
            for (const std::string& line : log_)
            {
                if (lines.empty() && line.find(opening) == std::string::npos)
                    continue;
                lines.push_back(line);
                if (line.find(closing) != std::string::npos)
                    break;
            }
            return lines;
        }

        // The script ran, every command of it was done, and so was the run.
        // A window it showed may have no script of its own.
        void ExpectCleanRun(const std::string& opening, const std::string& closing) const
        {
            const std::vector<std::string> lines = ScriptRun(opening, closing);
            ASSERT_FALSE(lines.empty()) << opening;
            for (const std::string& line : lines)
                if (line.find("[CallScript On Show]") == std::string::npos)
                    EXPECT_EQ(line.find("[failed]"), std::string::npos) << line;
            EXPECT_NE(lines.back().find(closing + "[done]"), std::string::npos) << lines.back();
        }

        // The demo set as the build writes it, beside the game's folder
        // whose program only notes the folder it ran in. Its scripts steer
        // the launcher's one state record, which the fixture then runs.
        void WriteDemoSet()
        {
            launcher_ = &GetLauncherState();
            ASSERT_TRUE(LauncherSampleLayout::WriteFile(kLauncherLayoutText, false, 6));
            ASSERT_TRUE(LauncherSampleLanguages::WriteFiles("."));
            ASSERT_TRUE(LauncherSampleScripts::WriteFiles("."));
            // The font the build exported, so that texts have real sizes.
            std::filesystem::create_directories("Fonts");
            std::filesystem::copy_file(TOLV_LAUNCHER_SET_FOLDER "/Fonts/default.bml", "Fonts/default.bml",
                                       std::filesystem::copy_options::overwrite_existing);
            const std::filesystem::path program =
                std::filesystem::path(LauncherSampleScripts::kGameFolder) / LauncherSampleScripts::kGameProgram;
            std::filesystem::create_directories(program.parent_path());
            std::ofstream(program, std::ios::binary) << "#!/bin/sh\npwd > started\n";
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }

        bool Logged(const char* part) const
        {
            for (const std::string& line : log_)
                if (line.find(part) != std::string::npos)
                    return true;
            return false;
        }

        // Every word the download may show fits the lines it shows on, in
        // the language the captions are in.
        void ExpectDownloadWordsFit()
        {
            const Gadget* line = Launcher().FindGadgetByName("skippedreason");
            ASSERT_NE(line, nullptr);
            const Text2D* style = line->GetTextStyle(0);
            for (const DownloadMessages::Entry& entry : DownloadMessages::All())
            {
                const std::string text = DownloadMessages::Text(entry.id, 404);
                EXPECT_LE(style->GetWidth(text.c_str(), -1), line->GetRect().Width()) << text;
            }
        }

        LauncherRunCanvas& RecordCanvas()
        {
            auto canvas = std::make_unique<LauncherRunCanvas>(*PeekStartedRenderer());
            LauncherRunCanvas& recording = *canvas;
            Canvas2D::ReplaceInstance(std::move(canvas));
            return recording;
        }

        SpecialFolderSandbox sandbox_{"tolvlauncher"};
        LauncherState state_;
        // The state the fixture starts and steps; scripts' commands act on
        // the launcher's one state record, so runs of scripts use that one.
        LauncherState* launcher_ = &state_;
        std::vector<std::string> log_;
        Uint32 windowId_ = 0;
    };
}

// ---- start-up and ending ----

TEST_F(LauncherRunTest, StartsOnTheGlDeviceShowsTheWindowAndEndsOnTheEscapeReleaseFrame)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    Application& app = Application::Instance();
    // The Direct3D 11 request of the settings starts the OpenGL device.
    EXPECT_EQ(app.GetSetting(ApplicationSetting::kDeviceKind), 2);
    ASSERT_NE(app.GetRenderDevice(), nullptr);
    EXPECT_EQ(DAL_Device::GetDeviceType(), static_cast<std::uint32_t>(DAL_DEVICE_GLSL));
    // No sound, scripts, popups or full screen.
    for (const std::size_t bit : {ApplicationFlag::kSound, ApplicationFlag::kScripts, ApplicationFlag::kPopupWindows,
                                  ApplicationFlag::kFullScreen})
        EXPECT_FALSE(app.TestFlag(bit)) << bit;
    EXPECT_TRUE(app.TestFlag(ApplicationFlag::kCanvasRenderer));
    Window* window = app.GetWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsHidden());
    EXPECT_EQ(state_.windowWidth, 800);
    EXPECT_EQ(state_.windowHeight, 600);
    ASSERT_NE(state_.currentScreen, nullptr);
    EXPECT_STREQ(state_.currentScreen->GetLabel().GetName(), "main");
    EXPECT_NE(state_.DefaultTextStyle(), nullptr);

    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Engage());
    PushKey(SDL_SCANCODE_ESCAPE, true);
    EXPECT_TRUE(Frame());
    // Held, it does nothing.
    EXPECT_TRUE(Frame());
    PushKey(SDL_SCANCODE_ESCAPE, false);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(app.GetState(), static_cast<std::uint32_t>(ApplicationBase::kStopped));
}

// The size comes from outside: none at all, or one no window can have,
// leaves the default.
// Start-up reads the translation file of the first locale; a saved language
// is applied, its script run, before the layout's captions are translated.
TEST_F(LauncherRunTest, StartUpTranslatesTheCaptionsInTheSavedLanguage)
{
    using namespace LauncherLanguageFiles;
    WriteProjectLocales(sandbox_.Folder(), "game/");
    WriteTranslation(sandbox_.Folder(), "game/", "eng", {{"Play", "Start"}});
    WriteTranslation(sandbox_.Folder(), "game/", "deu", {{"Play", "Starten"}});
    WriteScript(sandbox_.Folder(), "game/", "deu", "fps 1\n");
    std::filesystem::create_directories(sandbox_.PathOf("data/TolvLauncher"));
    sandbox_.Folder().Write("data/TolvLauncher/TolvLauncher.lang", "deu");
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    EXPECT_STREQ(state_.language.CStr(), "deu");
    EXPECT_TRUE(state_.fps);
    ASSERT_NE(state_.FindGadgetByName("play"), nullptr);
    EXPECT_STREQ(state_.FindGadgetByName("play")->GetText(), "Starten");
    EXPECT_TRUE(Logged("    > [LoadLanguage][done]"));
    EXPECT_TRUE(Logged("  > CallScript On Current Language: Scripts/deu.lns"));
    EXPECT_TRUE(Logged("  > [CallScript On Current Language][done]"));
    // The console's language command is registered in the table's order.
    EXPECT_TRUE(GetConsole()->Execute("setlanguage eng", nullptr, 0, false));
    EXPECT_TRUE(Logged("    > Command: [SetLanguage] eng"));
}

TEST_F(LauncherRunTest, WithoutASavedLanguageTheFirstLocaleTranslates)
{
    using namespace LauncherLanguageFiles;
    WriteProjectLocales(sandbox_.Folder(), "game/");
    WriteTranslation(sandbox_.Folder(), "game/", "eng", {{"Play", "Start"}});
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    EXPECT_STREQ(state_.language.CStr(), "eng");
    ASSERT_NE(state_.FindGadgetByName("play"), nullptr);
    EXPECT_STREQ(state_.FindGadgetByName("play")->GetText(), "Start");
    EXPECT_TRUE(Logged("    > [LoadLanguage][failed]"));
}

TEST_F(LauncherRunTest, AWindowSizeOfTheLayoutOutOfRangeKeepsTheDefault)
{
    WriteLayout(kLauncherLayoutBinary, PT_BML, ScreenWithButton, 0, 70000);
    ASSERT_TRUE(Start());
    EXPECT_EQ(state_.windowWidth, 1024);
    EXPECT_EQ(state_.windowHeight, 768);
    EXPECT_EQ(Application::Instance().GetSetting(ApplicationSetting::kWidth), 1024);
    EXPECT_TRUE(Frame());
}

TEST_F(LauncherRunTest, AnExitRequestEndsTheNextFrame)
{
    WriteLayout(kLauncherLayoutBinary, PT_BML, ScreenWithButton);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame());
    state_.exitRequested = true;
    EXPECT_FALSE(Frame());
}

// The program's whole run: what start-up refuses ends it before the loop,
// without a window ever shown.
TEST_F(LauncherRunTest, ALayoutWithoutAScreenEndsAfterStartUp)
{
    WriteLayout(kLauncherLayoutBinary, PT_BML, [](LauncherLayoutWriter& layout) {
        layout.Texture("Textures/none.png");
        layout.BeginSection("SCREENS");
        layout.EndSection();
    });
    EXPECT_EQ(RunLauncher(state_, 3), 0);
    EXPECT_TRUE(Logged((std::string("Version: ") + BuildVersion::kText).c_str()));
    EXPECT_TRUE(Logged("Launcher (-"));
    EXPECT_TRUE(Logged("no screen in the layout"));
    EXPECT_TRUE(Logged(" > failed.. launcher deinit.."));
    EXPECT_FALSE(Logged("Starting main loop.."));
    EXPECT_TRUE(Logged("Shutdown.."));
}

TEST_F(LauncherRunTest, WithoutALayoutFileTheEngineNeverStarts)
{
    EXPECT_EQ(RunLauncher(state_, 3), 0);
    EXPECT_TRUE(Logged("no layout file"));
    EXPECT_FALSE(Logged("  > app init.."));
    EXPECT_FALSE(Logged("Starting main loop.."));
}

// ---- the frame ----

TEST_F(LauncherRunTest, AFrameLimitEndsTheLoop)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    EXPECT_EQ(RunLauncher(state_, 4), 0);
    EXPECT_TRUE(Logged("Starting main loop.."));
    EXPECT_TRUE(Logged("Main loop ended after frames: 4\n"));
    EXPECT_TRUE(Logged("Deinitialized.."));
}

TEST_F(LauncherRunTest, WithoutARenderDeviceItLogsAndGoesOnWithoutText)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    const std::uint32_t noDevice =
        LauncherApplicationFlags() & ~(Mask(ApplicationFlag::kRenderDevice) | Mask(ApplicationFlag::kCanvasRenderer));
    ASSERT_TRUE(Start(noDevice));
    EXPECT_TRUE(Logged("no render device"));
    EXPECT_EQ(state_.DefaultTextStyle(), nullptr);
    state_.inspect = true;
    state_.fps = true;
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Engage());
    EXPECT_TRUE(Frame());
}

TEST_F(LauncherRunTest, InspectShowsTheGadgetUnderTheMouseAndFpsTheFrameRate)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    LauncherRunCanvas& canvas = RecordCanvas();
    char output[256];
    ASSERT_TRUE(GetConsole()->Execute("inspect 1", output, sizeof(output), false));
    ASSERT_TRUE(GetConsole()->Execute("fps 1", output, sizeof(output), false));
    EXPECT_TRUE(state_.inspect);
    ASSERT_TRUE(Engage());

    // The button's centre: (0.2, 0.15) of the GUI's width.
    canvas.texts.clear();
    PushMotion(160, 120);
    ASSERT_TRUE(Frame());
    const LauncherRunText* name = canvas.Find("play");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->x, 0.2f, 1e-4f);
    EXPECT_NEAR(name->y, 0.15f, 1e-4f);
    EXPECT_EQ(name->flags, 6u);
    EXPECT_EQ(name->colour.y, 1.0f);
    const LauncherRunText* fps = canvas.Find("FPS: ");
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->x, 0.0f);
    EXPECT_EQ(fps->y, 0.0f);
    EXPECT_FLOAT_EQ(fps->colour.y, 0.8f);

    // Off again: neither is drawn.
    ASSERT_TRUE(GetConsole()->Execute("inspect 0", output, sizeof(output), false));
    ASSERT_TRUE(GetConsole()->Execute("fps 0", output, sizeof(output), false));
    canvas.texts.clear();
    ASSERT_TRUE(Frame());
    EXPECT_EQ(canvas.Find("play"), nullptr);
    EXPECT_EQ(canvas.Find("FPS: "), nullptr);
}

// While the frame rate shows, frames come no more often than the display
// refreshes (60 a second off screen); once nothing moves and the fades had
// their time, the launcher presents nothing until something happens.
TEST_F(LauncherRunTest, AMovingLauncherKeepsToTheDisplaysRateAndAStillOnePresentsNothing)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Application::Instance().TestFlag(ApplicationFlag::kVSync));
    // The first frame readies the drawing, which takes its time.
    ASSERT_TRUE(Frame());
    std::vector<std::uint64_t> presents;
    PeekStartedRenderer()->presentWatch = [&presents] { presents.push_back(MonotonicClock::Now()); };
    ScriptedRunClock clock(state_, 1.0, 3.0);
    LauncherLoop(state_, clock).Run(std::nullopt);
    PeekStartedRenderer()->presentWatch = nullptr;
    const std::size_t moving = clock.Between(presents, 0.25, 1.0);
    EXPECT_GE(moving, 8u);
    EXPECT_LE(moving, 47u);
    // The fades settle within a second and a bit of the last motion.
    EXPECT_EQ(clock.Between(presents, 2.25, 3.0), 0u);
}

TEST_F(LauncherRunTest, PauseStopsTheDrawingAndControlGraveTogglesTheConsole)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    ASSERT_TRUE(Start());
    LauncherRunCanvas& canvas = RecordCanvas();
    state_.fps = true;
    ASSERT_TRUE(Engage());

    PushKey(SDL_SCANCODE_PAUSE, true);
    PushKey(SDL_SCANCODE_PAUSE, false);
    canvas.texts.clear();
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Application::Instance().GetState(), static_cast<std::uint32_t>(ApplicationBase::kPaused));
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(canvas.texts.empty());
    PushKey(SDL_SCANCODE_PAUSE, true);
    PushKey(SDL_SCANCODE_PAUSE, false);
    EXPECT_TRUE(Frame());
    EXPECT_NE(canvas.Find("FPS: "), nullptr);

    ASSERT_NE(state_.consoleOverlay, nullptr);
    // The grave key alone does nothing.
    PushKey(SDL_SCANCODE_GRAVE, true);
    PushKey(SDL_SCANCODE_GRAVE, false);
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(state_.consoleShown);
    PushKey(SDL_SCANCODE_LCTRL, true);
    PushKey(SDL_SCANCODE_GRAVE, true);
    PushKey(SDL_SCANCODE_GRAVE, false);
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(state_.consoleShown);
    EXPECT_TRUE(state_.consoleOverlay->IsOpen());
    PushKey(SDL_SCANCODE_GRAVE, true);
    PushKey(SDL_SCANCODE_GRAVE, false);
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(state_.consoleShown);
}

TEST_F(LauncherRunTest, AStartScriptThatExitsEndsStartUpBeforeTheWindowShows)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    std::filesystem::create_directories("Scripts");
    std::ofstream("Scripts/OnStart.lns") << "setappguid started\nexit\n";
    // The commands act on the launcher's one state record.
    LauncherState& state = GetLauncherState();
    EXPECT_FALSE(Init(state));
    EXPECT_TRUE(Logged("  > CallScript On Start: Scripts/OnStart.lns\n"));
    EXPECT_TRUE(Logged("  > [CallScript On Start][done]"));
    EXPECT_STREQ(state.applicationId.CStr(), "started");
    EXPECT_TRUE(Application::Instance().GetWindow(0)->IsHidden());
    // Clicks of the layout's gadgets reach the click scripts; screens have none.
    EXPECT_EQ(state.FindGadgetByName("play")->PointerEvents().Count(), 1u);
    EXPECT_EQ(state.FindGadgetByName("main")->PointerEvents().Count(), 0u);
    LauncherDeinit(state);
}

TEST_F(LauncherRunTest, AFrameStepsAnArmedDownload)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    LauncherState& state = GetLauncherState();
    ASSERT_TRUE(Init(state));
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Logged("[Download]"));
    ASSERT_TRUE(GetConsole()->Execute("download play play play", nullptr, 0, false));
    ASSERT_TRUE(state.download.IsArmed());
    // No update check gave the installer's digest: the first step skips it.
    LauncherRenderFrame(state, 0.016f);
    EXPECT_TRUE(Logged("no installer digest"));
    EXPECT_TRUE(Logged("  > CallScript On Download Skipped: Scripts/play.lns\n"));
    EXPECT_TRUE(state.download.IsSkipped());
    LauncherDeinit(state);
}

// ---- the demo set and the console ----

// The demo set's start scripts run every command they hold; its Play button
// starts the game program in the game's own folder.
TEST_F(LauncherRunTest, TheDemoSetStartsCleanlyAndItsPlayButtonStartsTheGameInItsFolder)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ExpectCleanRun("  > CallScript On Start: Scripts/OnStart.lns", "  > [CallScript On Start]");
    ExpectCleanRun("  > CallScript On Current Language: Scripts/eng.lns", "  > [CallScript On Current Language]");
    EXPECT_STREQ(Launcher().installedExeName.CStr(), LauncherSampleScripts::kGameProgram);
    // The language shown is marked.
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x30A030u);
    EXPECT_EQ(Launcher().FindGadgetByName("german")->GetColor(0), 0x404040u);
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Play");

    ASSERT_TRUE(Engage());
    ASSERT_TRUE(ClickOn("play"));
    ExpectCleanRun("  > CallScript On Click: Scripts/play.lns", "  > [CallScript On Click]");
    EXPECT_TRUE(Logged("    > Command: [Exec] velmora"));
    for (int tries = 0; tries < 500 && sandbox_.Folder().ReadText("velmora/started").empty(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(sandbox_.Folder().ReadText("velmora/started"),
              std::filesystem::canonical(sandbox_.PathOf("velmora")).string() + "\n");
    // The launcher stays where it started.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(sandbox_.PathOf("game")));
}

// The demo set's language buttons translate every caption and keep the
// choice; the language's own script marks its button.
TEST_F(LauncherRunTest, TheDemoSetsLanguageButtonsTranslateAndMarkTheChosenLanguage)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ASSERT_TRUE(ClickOn("german"));
    ExpectCleanRun("  > CallScript On Click: Scripts/german.lns", "  > [CallScript On Click]");
    ExpectCleanRun("  > CallScript On Language Change: Scripts/deu.lns", "  > [CallScript On Language Change]");
    EXPECT_STREQ(Launcher().language.CStr(), "deu");
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Spielen");
    EXPECT_STREQ(Launcher().FindGadgetByName("german")->GetText(), "Deutsch");
    EXPECT_EQ(Launcher().FindGadgetByName("german")->GetColor(0), 0x30A030u);
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x404040u);
    EXPECT_EQ(sandbox_.Folder().ReadText("data/TolvLauncher/TolvLauncher.lang"), "deu");
    EXPECT_EQ(DownloadMessages::Text(DownloadMessages::Id::kRetry, 4), "Neuer Versuch in 4 s");
    ExpectDownloadWordsFit();

    log_.clear();
    ASSERT_TRUE(ClickOn("english"));
    ExpectCleanRun("  > CallScript On Language Change: Scripts/eng.lns", "  > [CallScript On Language Change]");
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Play");
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x30A030u);
    ExpectDownloadWordsFit();
}

// Keys pressed and released within one frame still type (a slow frame lost
// them); the console answers a command with its description, not an
// address; and a result wider than the window goes on in further lines.
TEST_F(LauncherRunTest, TheConsoleTakesShortKeyPressesAnswersReadablyAndWrapsLongResults)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    ASSERT_TRUE(Launcher().consoleShown);
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_A}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_P}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_P, SDL_SCANCODE_I, SDL_SCANCODE_N}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_F}));
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_O}));
    EXPECT_STREQ(console.GetTextbox().GetText(), "appinfo");
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_RETURN}));
    EXPECT_STREQ(console.GetTextbox().GetText(), "");
    // The answer, over as many lines as it needs; the newest line is its
    // end, not the empty output of a second run of the line.
    std::string answer;
    for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
        if (console.GetResult(line).GetText()[0] != '\0')
            answer += (answer.empty() ? "" : " ") + std::string(console.GetResult(line).GetText());
    char version[256];
    VersionLine::Format(version, sizeof(version));
    EXPECT_EQ(answer, std::string("appinfo [executed] - ") + version);
    EXPECT_STRNE(console.GetResult(0).GetText(), "");

    std::string words;
    for (int word = 0; word < 40; ++word)
        words += "result" + std::to_string(word) + " ";
    console.Print(words.c_str());
    // Text widths, like the GUI's space, run 0..1 across the window.
    std::string shown;
    for (std::int32_t line = ConsoleOverlay::kResultCount - 1; line >= 0; --line)
    {
        const GadgetLabel& label = console.GetResult(line);
        EXPECT_LE(label.GetRect().left + label.GetTextStyle(0)->GetWidth(label.GetText(), -1), 1.0f)
            << label.GetText();
        shown += std::string(label.GetText()) + " ";
    }
    // The newest lines hold the end of the text, whole words each.
    EXPECT_NE(shown.find("result38 result39 "), std::string::npos) << shown;
    EXPECT_EQ(std::string(console.GetResult(1).GetText()).rfind("result", 0), 0u) << shown;
}

// The demo set's captions are white and centred in their buttons; the title
// and the picture take no clicks, and Quit ends the launcher.
TEST_F(LauncherRunTest, TheDemoSetsCaptionsAreCentredAndWhiteAndQuitEndsIt)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    LauncherRunCanvas& canvas = RecordCanvas();
    ASSERT_TRUE(Engage());
    canvas.texts.clear();
    ASSERT_TRUE(Frame());
    for (const char* name : {"play", "quit", "english", "german", "title"})
    {
        const Gadget* gadget = Launcher().FindGadgetByName(name);
        ASSERT_NE(gadget, nullptr) << name;
        const LauncherRunText* caption = canvas.FindLast(gadget->GetText());
        ASSERT_NE(caption, nullptr) << name;
        const GadgetRect& rect = gadget->GetRect();
        EXPECT_NEAR(caption->x, (rect.left + rect.right) / 2.0f, 1e-4f) << name;
        EXPECT_NEAR(caption->y, (rect.top + rect.bottom) / 2.0f, 1e-4f) << name;
        EXPECT_EQ(caption->flags, static_cast<std::uint32_t>(Gadget::kAlignCentreX | Gadget::kAlignCentreY)) << name;
        EXPECT_EQ(caption->colour.x + caption->colour.y + caption->colour.z + caption->colour.w, 4.0f) << name;
    }
    // The update's windows wait for the check; the download's is not shown.
    EXPECT_TRUE(Launcher().FindGadgetByName("downloading")->IsHidden());

    log_.clear();
    ASSERT_TRUE(ClickOn("title"));
    ASSERT_TRUE(ClickOn("logo"));
    EXPECT_FALSE(Logged("CallScript On Click"));
    // The frame of the release already ends the loop.
    EXPECT_FALSE(ClickOn("quit"));
    ExpectCleanRun("  > CallScript On Click: Scripts/quit.lns", "  > [CallScript On Click]");
    EXPECT_TRUE(Launcher().exitRequested);
}

// A click whose script runs nothing says so in the console and as a
// warning; an exec that starts nothing says why in the console.
TEST_F(LauncherRunTest, AClickOrExecThatRunsNothingSaysWhyInTheConsole)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    launcher_ = &GetLauncherState();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ASSERT_TRUE(ClickOn("play"));
    EXPECT_TRUE(Logged("    > warning: Scripts/play.lns is missing"));
    auto* console = dynamic_cast<ConsoleOverlay*>(Launcher().consoleOverlay);
    ASSERT_NE(console, nullptr);
    EXPECT_STREQ(console->GetResult(0).GetText(), "Click on play: Scripts/play.lns is missing");

    std::filesystem::create_directories("Scripts");
    std::ofstream("Scripts/play.lns") << "nosuchcommand 1\n";
    ASSERT_TRUE(ClickOn("play"));
    EXPECT_STREQ(console->GetResult(0).GetText(), "Click on play: Scripts/play.lns ran no command");

    EXPECT_TRUE(GetConsole()->Execute("exec nosuchprogram", nullptr, 0, false));
    const std::string said = std::string(console->GetResult(1).GetText()) + " " + console->GetResult(0).GetText();
    EXPECT_NE(said.find("exec: nosuchprogram is no file in the working folder"), std::string::npos) << said;
}

// "help" lists the commands in the console, "help <command>" shows its use.
TEST_F(LauncherRunTest, HelpListsTheCommandsAndShowsHowOneIsUsed)
{
    WriteLayout(kLauncherLayoutText, PT_TML, ScreenWithButton);
    launcher_ = &GetLauncherState();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    Console& commands = *GetConsole();
    EXPECT_TRUE(commands.Execute("help", nullptr, 0, false));
    const std::string newest = console.GetResult(0).GetText();
    EXPECT_EQ(newest.substr(newest.size() - std::string("exit help").size()), "exit help") << newest;
    EXPECT_TRUE(commands.Execute("help checkupdate", nullptr, 0, false));
    EXPECT_STREQ(console.GetResult(0).GetText(), "checkupdate <success> <fail> [<error>] - check for updates");
    EXPECT_TRUE(Logged("    > [Help][done]"));
    EXPECT_TRUE(commands.Execute("help nosuchcommand", nullptr, 0, false));
    EXPECT_TRUE(Logged("    > [Help][failed]"));
}

// Typed into the console: the whole of "help"'s list can be read back with
// Page Up and the wheel, and is in the log; an unknown command is named,
// however long it is.
TEST_F(LauncherRunTest, TheConsolesAnswersCanBeReadBackAndEveryUnknownCommandIsSaidSo)
{
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    ASSERT_TRUE(TypeLine("help"));
    const auto listStartShown = [&console] {
        for (std::int32_t line = 0; line < ConsoleOverlay::kResultCount; ++line)
            if (std::string(console.GetResult(line).GetText()).rfind("inspect fps show", 0) == 0)
                return true;
        return false;
    };
    // The list is longer than the four lines: its start is out of view.
    ASSERT_FALSE(listStartShown()) << ShownResults(console);
    const std::string newest = console.GetResult(0).GetText();
    int pages = 0;
    while (!listStartShown() && pages < 10)
    {
        ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_PAGEUP}));
        ++pages;
    }
    EXPECT_TRUE(listStartShown()) << ShownResults(console);
    // The wheel turned towards the user moves one line back to the newer.
    const std::int32_t back = console.GetScrollBack();
    ASSERT_GT(back, 0);
    PushWheel(-1);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(console.GetScrollBack(), back - 1);
    for (int page = 0; page < pages; ++page)
        ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_PAGEDOWN}));
    EXPECT_EQ(console.GetScrollBack(), 0);
    EXPECT_EQ(console.GetResult(0).GetText(), newest);
    EXPECT_TRUE(Logged("  > Console: inspect fps show"));

    ASSERT_TRUE(TypeLine("help nosuch"));
    EXPECT_NE(ShownResults(console).find("help: there is no command nosuch"), std::string::npos)
        << ShownResults(console);
    const std::string longLine(400, 'x');
    ASSERT_TRUE(TypeLine(longLine));
    const std::string said = ShownResults(console);
    EXPECT_NE(said.find("x... - unknown command!!"), std::string::npos) << said;
    EXPECT_NE(said.find("unknown command!!"), std::string::npos) << said;
}

// A saved language that no locale has: the launcher says once which
// language it shows, and that language's button is marked; typing the
// command stores it again and says that no locale has it.
TEST_F(LauncherRunTest, ASavedLanguageNoLocaleHasFallsBackVisiblyAndIsSaidOnce)
{
    WriteDemoSet();
    std::filesystem::create_directories(sandbox_.PathOf("data/TolvLauncher"));
    sandbox_.Folder().Write("data/TolvLauncher/TolvLauncher.lang", "fra");
    ASSERT_TRUE(Start());
    EXPECT_STREQ(Launcher().language.CStr(), "eng");
    EXPECT_EQ(Launcher().FindGadgetByName("english")->GetColor(0), 0x30A030u);
    EXPECT_EQ(Launcher().FindGadgetByName("german")->GetColor(0), 0x404040u);
    const auto warnings = std::count_if(
        log_.begin(), log_.end(), [](const std::string& line) { return line.find("warning") != std::string::npos; });
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(Logged("no locale has the saved language \"fra\": the launcher shows eng"));

    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    ASSERT_TRUE(TypeLine("setlanguage fra"));
    EXPECT_NE(ShownResults(console).find("no locale has the language \"fra\"; it is saved, and the texts stay in eng"),
              std::string::npos)
        << ShownResults(console);
    EXPECT_EQ(sandbox_.Folder().ReadText("data/TolvLauncher/TolvLauncher.lang"), "fra");
    EXPECT_STREQ(Launcher().FindGadgetByName("play")->GetText(), "Play");
}

// The command line shows its end once it is wider than its box, says when
// it is full instead of dropping keys unseen, and keeps a Shift pressed and
// let go within one frame.
TEST_F(LauncherRunTest, TheCommandLineScrollsSaysWhenFullAndKeepsAQuickShift)
{
    // The demo set has the font that gives the texts their widths.
    WriteDemoSet();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Engage());
    ConsoleOverlay& console = OpenConsole();
    GadgetTextbox& line = console.GetTextbox();

    std::string typed;
    for (int word = 0; word < 60; ++word)
        typed += "word" + std::to_string(word) + " ";
    line.SetText(typed.c_str());
    ASSERT_TRUE(Frame());
    // The end shows, as much of it as the box takes.
    ASSERT_GT(line.GetShownStart(), 0);
    const auto widthFrom = [&](std::size_t start) {
        WString wide;
        const std::string shown = typed.substr(start);
        wide.AssignUtf8(shown.c_str(), static_cast<std::uint32_t>(shown.size()));
        return line.GetTextStyle(0)->GetWidthWide(wide, -1);
    };
    const auto start = static_cast<std::size_t>(line.GetShownStart());
    EXPECT_LE(widthFrom(start), line.GetRect().Width());
    EXPECT_GT(widthFrom(start - 1), line.GetRect().Width());

    line.SetText(std::string(1023, 'x').c_str());
    ASSERT_TRUE(TypeQuickly({SDL_SCANCODE_Y}));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(std::string(line.GetText()).find('y'), std::string::npos);
    EXPECT_STREQ(console.GetResult(0).GetText(), "The command line is full: it holds 1023 bytes");

    line.SetText("");
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_A, true);
    PushKey(SDL_SCANCODE_A, false);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    ASSERT_TRUE(Frame());
    EXPECT_STREQ(line.GetText(), "A");
}
